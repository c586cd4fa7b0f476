// Parts of a large model hidden behind its box-shaped solids, left out of a
// draw for the same picture.
//
// A solid piece that fills its bounding box (each of its faces lies in a face
// of the box: a plain block of a building) covers, seen from outside it, every
// pixel inside the outline of the box on screen, and its front faces there lie
// no deeper than the deepest corner of that outline (a corner that shows
// inside the outline is the nearest one, whose three faces all face the eye,
// or lies on back faces only). From above its opening, a piece open
// at its base covers as much: a ray from above cannot come in from below. A
// part of the model whose box lies deeper than that at every pixel it could
// reach loses each of its fragments to the depth test, whichever is drawn
// first, so it can be left out while only the nearest surface shows. In a
// view along a street, the blocks on either side hide much of the city behind
// them.
//
// The outlines go into a coarse grid of cells, each holding the nearest such
// depth of the outlines that cover the cell whole. A box that reaches nearer
// the eye than the driver draws whole counts face by face, each face toward
// the eye cut where it comes that near. Both depths carry a margin
// for the rounding of the driver's single-precision transform and of the depth
// buffer, so a part is left out only where the depth test cannot go the other way.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bounding_box.h"
#include "gfx/closed_surface.h"

struct ViewPlanes;

// Pixels a side of a cell of the grid.
constexpr int HIDDEN_PARTS_CELL = 4;

// The grid of a view: per cell, the depth (clip z over w) below which the
// box-shaped pieces that cover it whole hide everything; infinity where none does.
struct HiddenCells {
    std::vector<double> depth;   // row by row, from the viewport's lower left
    int width = 0, height = 0;   // the viewport's, in pixels
    int columns = 0, rows = 0;
    bool any = false;            // whether some cell is covered
    // The view it was made for, kept to serve the same view again.
    bool made = false;
    double clip[4][4] = {};
};

// Fills the grid for the view into a viewport of width x height pixels from
// the solids' box-shaped pieces; false when they cover no cell. Only for a
// draw in which the nearest surface alone shows (the depth test and depth
// writes on, no blending, no alpha or stencil test) and every piece's front
// faces are drawn.
bool coverWithBoxSolids(const ViewPlanes& view, int width, int height, const SolidPieces& solids, HiddenCells& cells);

// Clears inView[p] for each part p in view that the grid hides; returns how many.
int leaveOutHiddenParts(const ViewPlanes& view, const HiddenCells& cells, const std::vector<BoundingBox>& parts,
                        std::vector<uint8_t>& inView);
