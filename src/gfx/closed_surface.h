// Which of a model's triangles bound a solid from outside. Seen from anywhere
// outside a solid, every pixel it covers is nearest to one of its front faces:
// a ray from outside enters it before it can leave it. Its back faces can then
// be left out for the same picture, which saves a software rasteriser the
// vertices, the setup and the pixels of about half its triangles. (Only a
// pixel where a back face drawn later tied the front face's depth, at a
// silhouette, and won under GL_LEQUAL then shows the front face.)
//
// A piece may also be open where it stands: a building without a floor. Its
// opening lies in the plane of its lowest corners, and the piece lies above
// it, so a ray from an eye above that plane cannot come in through it (it
// would have to come up from below). For such an eye the piece is as good as
// closed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/bounding_box.h"

class MeshModel;

struct SolidPiece {
    BoundingBox box;
    float base;   // the height of its opening; -infinity where it has none
    // Whether every one of its faces lies in a face of its box, facing out of
    // it: a closed surface within the box's surface is all of it (but for an
    // opening at the base), so the piece is the box itself.
    bool fillsBox;
};

struct SolidPieces {
    std::vector<SolidPiece> pieces;
    // For each triangle the model's meshes draw, meshes in order: its solid
    // piece, or -1, and its plane n.p + d = 0 with n toward its front side.
    std::vector<int32_t> pieceOf;
    std::vector<std::array<float, 4>> planes;
};

// The model's triangles fall into connected pieces, joined where they share an
// edge (by vertex position: a file may repeat a vertex with another bone). A
// piece is solid when none of its triangles is degenerate, each of its edges
// is used once in each direction, or else once and then only between two of
// its lowest corners, and its signed volume, closed by a floor at that height,
// is positive: it faces outward with counter-clockwise front faces. A surface
// that passes through itself is taken at its word; the game's models do not.
SolidPieces findSolidPieces(const MeshModel& model);
