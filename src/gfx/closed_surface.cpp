#include "gfx/closed_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "gfx/model.h"
#include "gfx/word_hash.h"

namespace {

using PositionKey = std::array<uint32_t, 3>;

struct EdgeHash {
    size_t operator()(uint64_t edge) const { return size_t(edge * 0x9E3779B97F4A7C15ull); }
};

uint64_t edgeKey(uint32_t from, uint32_t to) { return (uint64_t(from) << 32) | to; }

uint32_t rootOf(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

struct EdgeUse {
    uint32_t triangle;   // the first to use it
    uint32_t count;
};

struct PieceTally {
    bool solid = true;
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool open = false;
    double sixVolume = 0;   // from a point on the floor's plane, where the floor adds nothing
};

}  // namespace

SolidPieces findSolidPieces(const MeshModel& model) {
    SolidPieces out;
    if (!model.vertices || !model.triangles || !model.meshes) return out;
    std::unordered_map<PositionKey, uint32_t, WordsHash<3>> idOfPosition;
    std::vector<uint32_t> positionId(size_t(model.vertexCount));
    for (int32_t v = 0; v < model.vertexCount; ++v) {
        PositionKey key;
        std::memcpy(key.data(), model.vertices[v].position, sizeof key);
        positionId[size_t(v)] = idOfPosition.emplace(key, uint32_t(idOfPosition.size())).first->second;
    }

    std::vector<std::array<uint32_t, 3>> corners;      // the drawn triangles, by position
    std::vector<std::array<const float*, 3>> points;
    for (int32_t m = 0; m < model.meshCount; ++m) {
        const Mesh& mesh = model.meshes[m];
        for (int32_t k = 0; k < mesh.triangleCount; ++k) {
            const Triangle& t = model.triangles[mesh.triangleIndices[k]];
            std::array<uint32_t, 3> ids;
            std::array<const float*, 3> at;
            for (int c = 0; c < 3; ++c) {
                ids[size_t(c)] = positionId[size_t(t.vertexIndices[c])];
                at[size_t(c)] = model.vertices[t.vertexIndices[c]].position;
            }
            corners.push_back(ids);
            points.push_back(at);
        }
    }
    const uint32_t count = uint32_t(corners.size());
    if (count == 0) return out;

    // Triangles sharing an edge either way belong to one piece.
    std::unordered_map<uint64_t, EdgeUse, EdgeHash> edges;
    for (uint32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            auto [use, added] = edges.emplace(edgeKey(corners[i][c], corners[i][(c + 1) % 3]), EdgeUse{i, 0});
            ++use->second.count;
        }
    std::vector<uint32_t> parent(count);
    std::iota(parent.begin(), parent.end(), 0u);
    for (uint32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            const uint32_t from = corners[i][c], to = corners[i][(c + 1) % 3];
            parent[rootOf(parent, i)] = rootOf(parent, edges[edgeKey(from, to)].triangle);
            const auto reverse = edges.find(edgeKey(to, from));
            if (reverse != edges.end()) parent[rootOf(parent, i)] = rootOf(parent, reverse->second.triangle);
        }

    std::unordered_map<uint32_t, PieceTally> tallies;
    for (uint32_t i = 0; i < count; ++i) {
        PieceTally& piece = tallies[rootOf(parent, i)];
        for (const float* p : points[i])
            for (int a = 0; a < 3; ++a) {
                piece.low[a] = std::min(piece.low[a], p[a]);
                piece.high[a] = std::max(piece.high[a], p[a]);
            }
    }
    for (uint32_t i = 0; i < count; ++i) {
        PieceTally& piece = tallies[rootOf(parent, i)];
        const auto& ids = corners[i];
        if (ids[0] == ids[1] || ids[1] == ids[2] || ids[2] == ids[0]) piece.solid = false;
        for (int c = 0; c < 3; ++c) {
            const uint32_t from = ids[c], to = ids[(c + 1) % 3];
            if (edges[edgeKey(from, to)].count != 1) piece.solid = false;
            const auto reverse = edges.find(edgeKey(to, from));
            if (reverse == edges.end()) {
                // An edge of the opening: only along the floor.
                piece.open = true;
                if (points[i][c][1] != piece.low[1] || points[i][(c + 1) % 3][1] != piece.low[1]) piece.solid = false;
            } else if (reverse->second.count != 1) {
                piece.solid = false;
            }
        }
        const float floor = piece.low[1];
        double p[3][3];
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a) p[c][a] = double(points[i][c][a]) - (a == 1 ? double(floor) : 0.0);
        piece.sixVolume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                           p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                           p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }

    std::unordered_map<uint32_t, int32_t> indexOfPiece;
    out.allClosed = true;
    for (const auto& [root, piece] : tallies) {
        if (!piece.solid || !(piece.sixVolume > 0.0)) {
            out.allClosed = false;
            continue;
        }
        out.allClosed = out.allClosed && !piece.open;
        SolidPiece solid;
        std::memcpy(solid.low, piece.low, sizeof solid.low);
        std::memcpy(solid.high, piece.high, sizeof solid.high);
        solid.base = piece.open ? piece.low[1] : -INFINITY;
        indexOfPiece.emplace(root, int32_t(out.pieces.size()));
        out.pieces.push_back(solid);
    }

    out.pieceOf.assign(count, -1);
    out.planes.assign(count, {0, 0, 0, 0});
    for (uint32_t i = 0; i < count; ++i) {
        const auto found = indexOfPiece.find(rootOf(parent, i));
        if (found == indexOfPiece.end()) continue;
        out.pieceOf[i] = found->second;
        const float* a = points[i][0];
        const double u[3] = {double(points[i][1][0]) - a[0], double(points[i][1][1]) - a[1], double(points[i][1][2]) - a[2]};
        const double v[3] = {double(points[i][2][0]) - a[0], double(points[i][2][1]) - a[1], double(points[i][2][2]) - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        out.planes[i] = {float(n[0]), float(n[1]), float(n[2]), float(-(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]))};
    }
    return out;
}

bool enclosesFromOutside(const MeshModel& model) { return findSolidPieces(model).allClosed; }
