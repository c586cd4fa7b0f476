// Models: the MeshModel base with its records, and the MS3D loader.
#pragma once
#include <cstddef>
#include <cstdint>

// Capacity of the flattened-triangle array every model carries inline.
constexpr int MAX_FLAT_TRIANGLES = 5000;

struct Vertex {
    int8_t boneId;       // kept from the file, unused
    float position[3];
};

struct Triangle {
    float normals[3][3];       // one normal per corner
    float s[3];
    float t[3];                // already flipped: 1 - the file's t
    int32_t vertexIndices[3];  // into vertices, always below vertexCount
    int32_t transparencyClass; // 0..3, see classifyTransparency
};

struct Mesh {
    int32_t materialIndex;     // into materials, -1 for none
    int32_t triangleCount;
    int32_t* triangleIndices;  // owned; into triangles, always below triangleCount
};

struct Material {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    float transparency;
    uint32_t texture;          // GL name, 0 for none; set by loadMaterialTextures
    char* textureFileName;     // owned, NUL-terminated, possibly empty
};

struct FlatCorner {
    float position[3];
    float s;
    float t;
    float normal[3];
};

struct FlatTriangle {
    int32_t materialIndex;     // of the triangle's mesh (-1 for none)
    FlatCorner corners[3];
    float centroid[3];
    float distance;            // only for sortFlatTriangles
};

struct ModelBuffers;

class MeshModel {
public:
    MeshModel();
    virtual ~MeshModel();
    virtual bool load(const char* path) = 0;

    MeshModel(const MeshModel&) = delete;
    MeshModel& operator=(const MeshModel&) = delete;

    // Material textures, by file name: TGA loader when it holds ".tga", BMP otherwise.
    void loadMaterialTextures();
    void classifyTransparency();

    // Drawing in the current modelview; culling is left off afterwards.
    void draw(bool cullFar);
    // Fills flatTriangles in mesh order, at most MAX_FLAT_TRIANGLES records.
    void buildFlatTriangles();
    // The street lights of a light model, from its flattened triangles.
    void buildLightList();

    // Special drawings the game's flow never calls.
    void drawWithCubeMap();
    void drawFlatTwoPass();
    void drawSphereMapped();
    void drawReflectiveOverlay();
    void sortFlatTriangles(float x, float y, float z);
    void buildSprites();

    // Frees every array and deletes the material textures; the model is empty afterwards.
    void clear();

    FlatTriangle flatTriangles[MAX_FLAT_TRIANGLES];   // not initialised until buildFlatTriangles
    // Records of flatTriangles that buildFlatTriangles filled: the mesh entries, capped at
    // MAX_FLAT_TRIANGLES. Everything that walks the flattened triangles stops here.
    int32_t flatTriangleCount = 0;
    int32_t meshCount = 0;
    Mesh* meshes = nullptr;
    int32_t materialCount = 0;
    Material* materials = nullptr;
    int32_t triangleCount = 0;
    Triangle* triangles = nullptr;
    int32_t vertexCount = 0;
    Vertex* vertices = nullptr;
    // The drawing's copy of the geometry in the driver (see model_buffers.h), or null.
    ModelBuffers* buffers = nullptr;
};

class Ms3dModel : public MeshModel {
public:
    Ms3dModel() = default;
    ~Ms3dModel() override = default;
    // Parses an MS3D file; false (and an empty model) for a missing, foreign,
    // truncated or inconsistent file.
    bool load(const char* path) override;
    // The same from bytes already in memory.
    bool loadFromMemory(const uint8_t* data, size_t size);
};
