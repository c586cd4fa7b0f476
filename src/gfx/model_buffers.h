// A model's static geometry in a buffer object, for MeshModel::draw: the same
// triangles in the same order, mesh by mesh, with the parts of the model that
// lie wholly outside the current view left out (they would give no pixel).
// Made on the model's first buffered draw and freed with the model.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

class MeshModel;

struct BoundingBox {
    float low[3];
    float high[3];
};

struct ModelBuffers {
    // The model's arrays they were made from: made anew when those change.
    std::array<const void*, 3> madeFrom{};
    std::array<int32_t, 3> madeFromCounts{};
    unsigned int vertexBuffer = 0;
    std::vector<uint32_t> corners;       // three vertex indices per triangle entry, meshes in order
    std::vector<int32_t> meshFirst;      // each mesh's first triangle entry, then the total
    std::vector<uint32_t> meshLowest;    // each mesh's lowest and highest vertex index
    std::vector<uint32_t> meshHighest;
    std::vector<uint32_t> partOf;        // the part of each triangle entry
    std::vector<BoundingBox> parts;
    BoundingBox whole{};
    bool enclosesFromOutside = false;    // see closed_surface.h
    bool hasLastCorner = false;          // what the last corner sent leaves current
    float lastNormal[3] = {0, 0, 0};
    float lastTexCoord[2] = {0, 0};
    // Scratch of a draw.
    std::vector<uint8_t> partInView;
    std::vector<uint32_t> drawn;
};

// Builds the buffers from the model's arrays; null when the driver has no buffer objects.
ModelBuffers* makeModelBuffers(const MeshModel& model);
// Whether they were made from the model's present arrays.
bool madeFrom(const ModelBuffers& buffers, const MeshModel& model);
void freeModelBuffers(ModelBuffers* buffers);

// The six planes of the current projection times modelview, in the model's space.
struct ViewPlanes {
    double plane[6][4];   // left, right, bottom, top, near, far
    bool mirrored;        // the modelview's determinant is negative
};
ViewPlanes currentViewPlanes();
// False only when the box lies wholly outside one of the planes (with a margin for rounding).
bool mayBeInView(const ViewPlanes& view, const BoundingBox& box);

// Whether, for a model that encloses its volume from outside (closed_surface.h)
// with this bounding box, only its front faces can show in the current state:
// the box lies wholly beyond the near plane, so the eye is outside the model
// and nothing of it is cut open; the depth test keeps the nearest surface
// (GL_LESS or GL_LEQUAL, with depth writes on); neither blending nor the
// alpha test lets what is behind a face through; and no stencil test counts
// faces.
bool onlyFrontFacesShow(const ViewPlanes& view, const BoundingBox& box);
// The faces to cull then: the back ones, unless the modelview mirrors the
// model, which turns its outward faces clockwise. A projection that mirrors
// the view must come with glFrontFace(GL_CW), as the race's reflection does.
unsigned int hiddenFaces(const ViewPlanes& view);

// Draws the model from its buffers as MeshModel::draw(false) draws it, a model
// that encloses its volume without its back faces where onlyFrontFacesShow.
void drawModelBuffers(const MeshModel& model, ModelBuffers& buffers);
