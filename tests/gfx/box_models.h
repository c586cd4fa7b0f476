// Models for the tests built face by face: boxes whose faces turn outward or
// inward, and the model a builder's bytes load into.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "gfx/model.h"
#include "ms3d_builder.h"

using Point = std::array<float, 3>;

// Adds the quad a b c d as two triangles, turned so that it faces away from
// inside (outward) or toward it.
inline void addFace(Ms3dBuilder& b, const Point& inside, std::array<Point, 4> q, bool outward) {
    const Point u{q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
    const Point v{q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
    const Point n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float away = n[0] * (q[0][0] - inside[0]) + n[1] * (q[0][1] - inside[1]) + n[2] * (q[0][2] - inside[2]);
    if ((away > 0) != outward) std::swap(q[1], q[3]);
    const uint16_t first = uint16_t(b.vertices.size());
    for (const Point& p : q) b.vertices.push_back({p[0], p[1], p[2]});
    for (const std::array<int, 3> corners : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        Ms3dBuilder::T t;
        for (int c = 0; c < 3; ++c) t.v[c] = uint16_t(first + corners[c]);
        b.groups.back().triangles.push_back(uint16_t(b.triangles.size()));
        b.triangles.push_back(t);
    }
}

// A box from low to high, its six faces (but skipFace, axis * 2 + 1 for the
// high side) in the builder's last group.
inline void addBox(Ms3dBuilder& b, const Point& low, const Point& high, bool outward = true, int skipFace = -1) {
    const Point centre{0.5f * (low[0] + high[0]), 0.5f * (low[1] + high[1]), 0.5f * (low[2] + high[2])};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            if (skipFace == axis * 2 + side) continue;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::array<Point, 4> q;
            const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                q[k][axis] = side ? high[axis] : low[axis];
                q[k][u] = corner[k][0] ? high[u] : low[u];
                q[k][v] = corner[k][1] ? high[v] : low[v];
            }
            addFace(b, centre, q, outward);
        }
}

// A cube of half size h about centre.
inline void addCube(Ms3dBuilder& b, const Point& c, float h, bool outward = true, int skipFace = -1) {
    addBox(b, {c[0] - h, c[1] - h, c[2] - h}, {c[0] + h, c[1] + h, c[2] + h}, outward, skipFace);
}

inline Ms3dBuilder emptyBuilder() {
    Ms3dBuilder b;
    b.groups = {Ms3dBuilder::G{}};
    b.groups[0].material = 0;
    b.materials = {Ms3dBuilder::M{}};
    return b;
}

inline std::unique_ptr<Ms3dModel> modelFrom(const Ms3dBuilder& b) {
    auto model = std::make_unique<Ms3dModel>();
    const std::vector<uint8_t> bytes = b.bytes();
    EXPECT_TRUE(model->loadFromMemory(bytes.data(), bytes.size()));
    return model;
}
