// MS3D models: the parse, the flattened triangles and the street-light list
// built from them; what the loader accepts must keep its own invariants.
#include <cstring>

#include "fuzz_support.h"
#include "gfx/model.h"

// Loads each input into one model that lives on between inputs, so no load may depend on what an
// earlier one left. A refused input must leave the counts at zero and the pointers null. An
// accepted one has its indices range-checked before the later steps run over the same arrays, and
// clear() empties the model for the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ms3dModel* model = new Ms3dModel;   // large (the inline flat triangles): made once
    if (!model->loadFromMemory(data, size)) {
        FUZZ_CHECK(model->vertexCount == 0 && model->triangleCount == 0 && model->meshCount == 0 &&
                   model->materialCount == 0);
        FUZZ_CHECK(!model->vertices && !model->triangles && !model->meshes && !model->materials);
        return 0;
    }
    for (int32_t i = 0; i < model->triangleCount; ++i)
        for (int32_t v : model->triangles[i].vertexIndices) FUZZ_CHECK(v >= 0 && v < model->vertexCount);
    for (int32_t i = 0; i < model->meshCount; ++i) {
        const Mesh& mesh = model->meshes[i];
        // -1 passes besides the real indices: with three materials -1 to 2 are accepted, with none
        // only -1.
        FUZZ_CHECK(mesh.materialIndex >= -1 && mesh.materialIndex < model->materialCount);
        FUZZ_CHECK(mesh.triangleCount >= 0);
        for (int32_t k = 0; k < mesh.triangleCount; ++k)
            FUZZ_CHECK(mesh.triangleIndices[k] >= 0 && mesh.triangleIndices[k] < model->triangleCount);
    }
    for (int32_t i = 0; i < model->materialCount; ++i) {
        // The pointer is tested first, since strlen must not be given null.
        FUZZ_CHECK(model->materials[i].textureFileName && std::strlen(model->materials[i].textureFileName) <= 128);
        FUZZ_CHECK(model->materials[i].texture == 0);
    }
    model->classifyTransparency();
    for (int32_t i = 0; i < model->triangleCount; ++i)
        FUZZ_CHECK(model->triangles[i].transparencyClass >= 0 && model->triangles[i].transparencyClass <= 3);
    model->buildFlatTriangles();
    FUZZ_CHECK(model->flatTriangleCount >= 0 && model->flatTriangleCount <= MAX_FLAT_TRIANGLES);
    model->buildLightList();
    model->clear();
    return 0;
}
