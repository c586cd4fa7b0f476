// The pedestrian's part models fill exactly the boxes the race builds for
// the parts (the part table's sizes times 1.1), centred on the body's origin,
// so the drawn figure covers its ragdoll.
#include <gtest/gtest.h>

#include <algorithm>

#include "models_support.h"

using namespace modeltest;

TEST(ModelsPedestrian, EveryPartFillsItsBoxInTheRace) {
    const struct {
        const char* file;
        V3 size;   // the part table's, before the race's 1.1
    } parts[] = {
        {"body", {0.55f, 0.7f, 0.3f}},          {"head", {0.4f, 0.35f, 0.2f}},
        {"right_arm", {0.25f, 0.8f, 0.2f}},     {"left_arm", {0.25f, 0.8f, 0.2f}},
        {"right_forearm", {0.25f, 0.4f, 0.2f}}, {"left_forearm", {0.25f, 0.4f, 0.2f}},
        {"right_thigh", {0.27f, 0.7f, 0.2f}},   {"left_thigh", {0.27f, 0.7f, 0.2f}},
        {"right_leg", {0.3f, 0.8f, 0.3f}},      {"left_leg", {0.3f, 0.8f, 0.3f}},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.file);
        Ms3dFile m = readMs3d(baseFolder() + "/zombies/1/" + part.file + ".ms3d");
        ASSERT_TRUE(m.ok()) << m.error;
        ASSERT_FALSE(m.vertices.empty());
        V3 lo = m.vertices[0], hi = m.vertices[0];
        for (const V3& v : m.vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        const V3 size = part.size * 1.1f;
        EXPECT_NEAR(hi.x - lo.x, size.x, 2e-3f);
        EXPECT_NEAR(hi.y - lo.y, size.y, 2e-3f);
        EXPECT_NEAR(hi.z - lo.z, size.z, 2e-3f);
        const V3 centre = (lo + hi) * 0.5f;
        EXPECT_NEAR(length(centre), 0.0f, 1e-3f);
        // Closed: every edge is shared by two triangles.
        std::vector<std::pair<uint16_t, uint16_t>> edges;
        for (const auto& t : m.triangles)
            for (int k = 0; k < 3; ++k) edges.push_back(std::minmax(t.v[k], t.v[(k + 1) % 3]));
        std::sort(edges.begin(), edges.end());
        size_t unpaired = 0;
        for (size_t i = 0; i < edges.size();) {
            size_t j = i;
            while (j < edges.size() && edges[j] == edges[i]) ++j;
            if (j - i != 2) ++unpaired;
            i = j;
        }
        EXPECT_EQ(unpaired, 0u);
    }
}
