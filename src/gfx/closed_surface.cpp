/*
 * Sorts a model's drawn triangles into connected pieces and keeps those that form an
 * outward-facing solid. Vertices are first merged by position; triangles are then joined through
 * their shared edges in a union-find forest (parent), and each piece's test results gather in the
 * tally of its root triangle. The passes depend on their order: the joins settle the roots, the
 * roots decide the boxes, and the boxes give the floor heights that the solidity tests use. The
 * last pass gives each triangle of a solid its piece number and plane.
 */
#include "gfx/closed_surface.h"

#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "gfx/model.h"
#include "gfx/vecmath.h"
#include "gfx/word_hash.h"

namespace {

using PositionKey = std::array<uint32_t, 3>;

struct EdgeHash {
    size_t operator()(uint64_t edge) const { return size_t(edge * 0x9E3779B97F4A7C15ull); }
};

// Direction counts: 1 to 2 gives 0x100000002 and 2 to 1 gives 0x200000001, so a neighbour's
// matching edge is found by swapping the ends.
uint64_t edgeKey(uint32_t from, uint32_t to) { return (uint64_t(from) << 32) | to; }

// Follows parents to the root, pointing visited triangles at their grandparents on the way so that
// later walks are shorter.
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
    BoundingBox box = emptyBox();
    bool open = false;
    double sixVolume = 0;   // from a point on the floor's plane, where the floor adds nothing
};

// Subtracting floor moves the plane y = floor to y = 0; with the default of 0 the point stays in
// model coordinates.
DoubleVector3 pointD(const float* p, float floor = 0.0f) {
    return {double(p[0]), double(p[1]) - double(floor), double(p[2])};
}

// Whether the triangle lies in one face of the box, its front toward the box's outside.
bool liesInAFaceOfTheBox(const std::array<const float*, 3>& p, const DoubleVector3& normal, const BoundingBox& box) {
    const double n[3] = {normal.x, normal.y, normal.z};
    for (int a = 0; a < 3; ++a) {
        // Exact comparison works because the box's bounds are copies of corner coordinates, not
        // computed values.
        const bool onHigh = p[0][a] == box.high[a] && p[1][a] == box.high[a] && p[2][a] == box.high[a];
        const bool onLow = p[0][a] == box.low[a] && p[1][a] == box.low[a] && p[2][a] == box.low[a];
        if ((onHigh && n[a] > 0) || (onLow && n[a] < 0)) return true;
    }
    return false;
}

}  // namespace

SolidPieces findSolidPieces(const MeshModel& model) {
    SolidPieces out;
    if (!model.vertices || !model.triangles || !model.meshes) return out;
    std::unordered_map<PositionKey, uint32_t, WordsHash<3>> idOfPosition;
    std::vector<uint32_t> positionId(size_t(model.vertexCount));
    for (int32_t v = 0; v < model.vertexCount; ++v) {
        PositionKey key;
        std::memcpy(key.data(), model.vertices[v].position, sizeof key);
        // The map's size before the insertion is the next unused id; emplace ignores it when the
        // position is already known. Keys compare bit for bit, without a tolerance.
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

    // Triangles that meet along an edge, run either way, belong to one piece.
    // (An edge run twice the same way leaves its piece unsolid whatever it joins.)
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
            const auto reverse = edges.find(edgeKey(corners[i][(c + 1) % 3], corners[i][c]));
            if (reverse != edges.end()) parent[rootOf(parent, i)] = rootOf(parent, reverse->second.triangle);
        }

    std::vector<PieceTally> tallies(count);   // by the piece's root triangle
    for (uint32_t i = 0; i < count; ++i)
        for (const float* p : points[i]) grow(tallies[rootOf(parent, i)].box, p);
    for (uint32_t i = 0; i < count; ++i) {
        PieceTally& piece = tallies[rootOf(parent, i)];
        const auto& ids = corners[i];
        if (ids[0] == ids[1] || ids[1] == ids[2] || ids[2] == ids[0]) piece.solid = false;
        const float floor = piece.box.low[1];
        for (int c = 0; c < 3; ++c) {
            const uint32_t from = ids[c], to = ids[(c + 1) % 3];
            // Two uses in one direction mean that neighbours disagree in winding or that more than
            // two triangles meet at this edge.
            if (edges[edgeKey(from, to)].count != 1) piece.solid = false;
            const auto reverse = edges.find(edgeKey(to, from));
            if (reverse == edges.end()) {
                // An edge of the opening: only along the floor.
                piece.open = true;
                if (points[i][c][1] != floor || points[i][(c + 1) % 3][1] != floor) piece.solid = false;
            } else if (reverse->second.count != 1) {
                piece.solid = false;
            }
        }
        // Each triangle adds six times the signed volume of the tetrahedron it spans with a point
        // on the floor's plane. A missing floor triangle would have all three heights at 0 and so
        // a triple product of 0, which lets an open piece be measured without it.
        piece.sixVolume += tripleD(pointD(points[i][0], floor), pointD(points[i][1], floor), pointD(points[i][2], floor));
    }

    std::vector<int32_t> solidOfRoot(count, -1);
    for (uint32_t root = 0; root < count; ++root) {
        if (parent[root] != root) continue;
        const PieceTally& piece = tallies[root];
        // Flat pieces give 0 and inside-out ones a negative volume; the negated test also turns
        // away NaN.
        if (!piece.solid || !(piece.sixVolume > 0.0)) continue;
        solidOfRoot[root] = int32_t(out.pieces.size());
        // fillsBox starts true, and the last loop clears it at the first face that does not fit.
        out.pieces.push_back({piece.box, piece.open ? piece.box.low[1] : -INFINITY, true});
    }

    out.pieceOf.assign(count, -1);
    out.planes.assign(count, {0, 0, 0, 0});
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t solid = solidOfRoot[rootOf(parent, i)];
        if (solid < 0) continue;
        out.pieceOf[i] = solid;
        const DoubleVector3 a = pointD(points[i][0]);
        const DoubleVector3 n = crossD(differenceD(pointD(points[i][1]), a), differenceD(pointD(points[i][2]), a));
        // n is not normalised; its length is twice the triangle's area. Corners (0, 2, 0), (0, 2,
        // 1) and (1, 2, 0) give n = (0, 1, 0) and d = -2.
        out.planes[i] = {float(n.x), float(n.y), float(n.z), float(-dotD(n, a))};
        SolidPiece& piece = out.pieces[size_t(solid)];
        if (piece.fillsBox) piece.fillsBox = liesInAFaceOfTheBox(points[i], n, piece.box);
    }
    return out;
}
