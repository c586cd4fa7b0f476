// The generated models through the game's own MS3D loader: it reads what the
// tests' reader reads, and the light models flatten into one light each.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gfx/model.h"
#include "models_support.h"

using namespace modeltest;

namespace {

// Paths relative to the base folder: three models for each of 20 maps, two for each of 12 cars and
// two for the garage, 86 in all.
std::vector<std::string> modelPaths() {
    std::vector<std::string> out;
    for (int map = 1; map <= 20; ++map)
        for (const char* f : {"map.ms3d", "mapvisual.ms3d", "light.ms3d"})
            out.push_back("maps/" + std::to_string(map) + "/" + f);
    for (int car = 1; car <= 12; ++car)
        for (const char* f : {"car.ms3d", "wheel.ms3d"}) out.push_back("cars/" + std::to_string(car) + "/" + f);
    out.push_back("garage/garage.ms3d");
    out.push_back("garage/light.ms3d");
    return out;
}

}  // namespace

// Loads each file with both readers and compares the results entry by entry. The four counts are
// compared first and fatally, because the loops below index the game's arrays by the sizes our
// reader found.
TEST(ModelsThroughTheGame, TheGamesLoaderReadsWhatWeWrote) {
    for (const std::string& path : modelPaths()) {
        SCOPED_TRACE(path);
        const std::string file = baseFolder() + "/" + path;
        Ms3dFile ours = readMs3d(file);
        ASSERT_TRUE(ours.ok()) << ours.error;
        auto game = std::make_unique<Ms3dModel>();
        ASSERT_TRUE(game->load(file.c_str()));
        ASSERT_EQ(int(ours.vertices.size()), game->vertexCount);
        ASSERT_EQ(int(ours.triangles.size()), game->triangleCount);
        ASSERT_EQ(int(ours.groups.size()), game->meshCount);
        ASSERT_EQ(int(ours.materials.size()), game->materialCount);
        // Mismatches are counted rather than reported singly, so a badly read model gives one
        // failure instead of thousands.
        size_t differ = 0;
        for (size_t t = 0; t < ours.triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const Triangle& g = game->triangles[t];
                if (g.vertexIndices[k] != ours.triangles[t].v[k]) ++differ;
                if (std::fabs(g.s[k] - ours.triangles[t].s[k]) > 1e-6f) ++differ;
                // A t of 0.25 in the file has to come out as 0.75 in the game, while s passes
                // unchanged.
                if (std::fabs(g.t[k] - (1.0f - ours.triangles[t].t[k])) > 1e-6f) ++differ;   // stored flipped
            }
        EXPECT_EQ(0u, differ);
        for (size_t g = 0; g < ours.groups.size(); ++g) {
            // Groups and meshes are matched by index, so the loader has to keep the file's order.
            // Of their triangles only the number is compared.
            EXPECT_EQ(ours.groups[g].material, game->meshes[g].materialIndex);
            ASSERT_EQ(int(ours.groups[g].triangles.size()), game->meshes[g].triangleCount);
        }
        for (size_t m = 0; m < ours.materials.size(); ++m) {
            EXPECT_EQ(ours.materials[m].texture, std::string(game->materials[m].textureFileName));
            // Only the first emissive component is compared, and exactly, since it should arrive
            // without any arithmetic.
            EXPECT_EQ(ours.materials[m].emissive[0], game->materials[m].emissive[0]);
        }
    }
}

// Covers the garage and all 20 maps.
TEST(ModelsThroughTheGame, LightModelsFlattenIntoOneTrianglePerLight) {
    std::vector<std::string> lights = {"garage/light.ms3d"};
    for (int map = 1; map <= 20; ++map) lights.push_back("maps/" + std::to_string(map) + "/light.ms3d");
    for (const std::string& path : lights) {
        SCOPED_TRACE(path);
        auto game = std::make_unique<Ms3dModel>();
        ASSERT_TRUE(game->load((baseFolder() + "/" + path).c_str()));
        // The flat list is derived from the loaded meshes, so this comes after load and before any
        // flat member is read.
        game->buildFlatTriangles();
        ASSERT_EQ(game->triangleCount, game->flatTriangleCount) << "every triangle in one mesh, none dropped";
        for (int i = 0; i < game->flatTriangleCount; ++i) {
            const FlatTriangle& f = game->flatTriangles[i];
            // Fatal, since the index is used on the materials in the next step.
            ASSERT_GE(f.materialIndex, 0);
            const float* e = game->materials[f.materialIndex].emissive;
            // The sum of the three components decides: 0.2 each gives 0.6 and passes, 0.1 each
            // gives 0.3 and fails.
            EXPECT_GT(e[0] + e[1] + e[2], 0.5f) << "light " << i << " would be dark";
        }
    }
}
