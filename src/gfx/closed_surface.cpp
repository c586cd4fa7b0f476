#include "gfx/closed_surface.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <vector>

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

}  // namespace

bool enclosesFromOutside(const MeshModel& model) {
    if (!model.vertices || !model.triangles || !model.meshes) return false;
    // One number per distinct position: the file may repeat a vertex with another bone.
    std::unordered_map<PositionKey, uint32_t, WordsHash<3>> idOfPosition;
    std::vector<uint32_t> positionId(size_t(model.vertexCount));
    for (int32_t v = 0; v < model.vertexCount; ++v) {
        PositionKey key;
        std::memcpy(key.data(), model.vertices[v].position, sizeof key);
        positionId[size_t(v)] = idOfPosition.emplace(key, uint32_t(idOfPosition.size())).first->second;
    }

    std::vector<std::array<uint32_t, 3>> corners;   // the drawn triangles, by position
    std::vector<double> sixVolumes;                  // six times each one's signed volume from the origin
    for (int32_t m = 0; m < model.meshCount; ++m) {
        const Mesh& mesh = model.meshes[m];
        for (int32_t k = 0; k < mesh.triangleCount; ++k) {
            const Triangle& t = model.triangles[mesh.triangleIndices[k]];
            const std::array<uint32_t, 3> ids = {positionId[size_t(t.vertexIndices[0])],
                                                 positionId[size_t(t.vertexIndices[1])],
                                                 positionId[size_t(t.vertexIndices[2])]};
            if (ids[0] == ids[1] || ids[1] == ids[2] || ids[2] == ids[0]) return false;
            corners.push_back(ids);
            const float* a = model.vertices[t.vertexIndices[0]].position;
            const float* b = model.vertices[t.vertexIndices[1]].position;
            const float* c = model.vertices[t.vertexIndices[2]].position;
            sixVolumes.push_back(double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                                 double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                                 double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]));
        }
    }
    if (corners.empty()) return false;

    // Every directed edge once, and its reverse once.
    std::unordered_map<uint64_t, uint32_t, EdgeHash> triangleOfEdge;
    for (uint32_t i = 0; i < corners.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (!triangleOfEdge.emplace(edgeKey(corners[i][c], corners[i][(c + 1) % 3]), i).second) return false;
    std::vector<uint32_t> parent(corners.size());
    std::iota(parent.begin(), parent.end(), 0u);
    for (const auto& [edge, triangle] : triangleOfEdge) {
        const auto reverse = triangleOfEdge.find((edge << 32) | (edge >> 32));
        if (reverse == triangleOfEdge.end()) return false;
        parent[rootOf(parent, triangle)] = rootOf(parent, reverse->second);
    }

    // Six times the signed volume of each connected piece.
    std::unordered_map<uint32_t, double> volumeOf;
    for (uint32_t i = 0; i < corners.size(); ++i) volumeOf[rootOf(parent, i)] += sixVolumes[i];
    for (const auto& [piece, volume] : volumeOf)
        if (!(volume > 0.0)) return false;
    return true;
}
