// A model's static geometry in a buffer object, for MeshModel::draw: the same
// triangles in the same order, mesh by mesh, with the parts of the model that
// lie wholly outside the current view left out (they would give no pixel), the
// back faces of its solids where only their front faces can show, and the parts
// that its box-shaped solids hide (hidden_parts.h).
// Made on the model's first buffered draw and freed with the model.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "gfx/bounding_box.h"
#include "gfx/closed_surface.h"
#include "gfx/hidden_parts.h"

class MeshModel;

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
    SolidPieces solids;                  // see closed_surface.h
    std::vector<uint8_t> meshHasSolid;   // whether some triangle of each mesh lies in a solid
    std::vector<uint8_t> meshHasLargeFaces;   // whether each mesh's faces are large ones (lean_programs.h)
    bool groundSquares = false;          // whether the parts are squares of a large model's ground
    bool hasBoxSolids = false;           // whether some solid piece fills its box (hidden_parts.h)
    bool hasLastCorner = false;          // what the last corner sent leaves current
    float lastNormal[3] = {0, 0, 0};
    float lastTexCoord[2] = {0, 0};
    // Scratch of a draw.
    std::vector<uint8_t> partInView;
    std::vector<uint8_t> solidShowsFrontOnly;
    std::vector<uint32_t> drawn;
    HiddenCells hiddenCells;
    int partsLeftHidden = 0;             // how many parts the last draw left out as hidden
};

// Builds the buffers from the model's arrays; null when the driver has no buffer objects.
ModelBuffers* makeModelBuffers(const MeshModel& model);
// Whether they were made from the model's present arrays.
bool madeFrom(const ModelBuffers& buffers, const MeshModel& model);
void freeModelBuffers(ModelBuffers* buffers);

// The six planes of the current projection times modelview, in the model's space.
struct ViewPlanes {
    double plane[6][4];   // left, right, bottom, top, near, far
    // The eye in the model's space, homogeneous: w is 0 for a parallel view,
    // whose eye lies at infinity in the direction of (x, y, z).
    double eye[4];
    bool hasEye;          // false for a projection that has no single eye
    double clip[4][4];    // projection x modelview, [row][column]: object space to clip space
};
ViewPlanes currentViewPlanes();
// False only when the box lies wholly outside one of the planes (with a margin for rounding).
bool mayBeInView(const ViewPlanes& view, const BoundingBox& box);

// Draws the model from its buffers as MeshModel::draw(false) draws it, less the
// triangles of its solid pieces (closed_surface.h) that face away from the eye
// where only their front faces can show:
// - the piece's box lies clearly beyond the near plane, so the eye is outside
//   it and nothing of it is cut open; an open piece needs an eye above its opening;
// - the depth test keeps the nearest surface (GL_LESS or GL_LEQUAL, depth
//   writes on), and neither blending, the alpha test nor a stencil test
//   (which would count faces) lets a hidden face matter.
// The rest keep their order, so that coplanar triangles tie as they did.
void drawModelBuffers(const MeshModel& model, ModelBuffers& buffers);
