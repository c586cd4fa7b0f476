#include "gfx/hidden_parts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/model_buffers.h"

namespace {

// A box corner on screen: pixels from the viewport's lower-left corner, and
// the depth (clip z over w) with the most the driver's rounding could move it.
struct OnScreen {
    double x, y, depth, slack;
};

// The rounding of a single-precision dot product of four terms, with the
// matrix itself rounded (once, or twice for modelview and projection apart),
// stays under this share of the terms' magnitudes: about eight roundings.
constexpr double TRANSFORM_ROUNDING = 5e-7;
// In clip z over w: eight steps of a 24-bit depth buffer, which also leaves a
// few single-precision steps of the rasteriser's depth plane.
constexpr double DEPTH_ROUNDING = 5e-7;
// How far inside an outline a cell must lie, and how far a part's outline
// reaches beyond its box's corners, in pixels. Every corner counted lies at
// least NEAREST_COUNTED along the view, where the driver's rounding of a
// vertex in the city (a few thousand units across) moves it by well under a
// third of a pixel.
constexpr double PIXEL_MARGIN = 0.5;

// A point in clip space, with the magnitudes of the terms that made its z and w.
struct ClipPoint {
    double c[4], zTerms, wTerms;
};

ClipPoint toClip(const ViewPlanes& view, const double p[3]) {
    ClipPoint out;
    for (int r = 0; r < 4; ++r) {
        const double* row = view.clip[r];
        out.c[r] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3];
    }
    auto terms = [&](const double* row) {
        return std::fabs(row[0] * p[0]) + std::fabs(row[1] * p[1]) + std::fabs(row[2] * p[2]) + std::fabs(row[3]);
    };
    out.zTerms = terms(view.clip[2]);
    out.wTerms = terms(view.clip[3]);
    return out;
}

// False for a point not clearly between the near and far planes.
bool onScreen(const ClipPoint& p, int width, int height, OnScreen& out) {
    const double w = p.c[3], z = p.c[2];
    const double rounding = TRANSFORM_ROUNDING * (p.zTerms + p.wTerms);
    if (!(w > 0) || !(z + w > rounding) || !(w - z > rounding)) return false;
    out.x = (p.c[0] / w + 1.0) * 0.5 * width;
    out.y = (p.c[1] / w + 1.0) * 0.5 * height;
    out.depth = z / w;
    out.slack = TRANSFORM_ROUNDING * (p.zTerms + p.wTerms * std::fabs(out.depth)) / w + DEPTH_ROUNDING;
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.slack);
}

// Corner k of the box in clip space: bit 0 of k picks high x, bit 1 high y, bit 2 high z.
ClipPoint boxCorner(const ViewPlanes& view, const BoundingBox& box, int k) {
    const double p[3] = {(k & 1) ? box.high[0] : box.low[0], (k & 2) ? box.high[1] : box.low[1],
                         (k & 4) ? box.high[2] : box.low[2]};
    return toClip(view, p);
}

// The box's eight corners on screen; false if one is not clearly within the
// depth range, or (with nearestCounted) nearer than that along the view.
bool projectBox(const ViewPlanes& view, const BoundingBox& box, int width, int height, std::array<OnScreen, 8>& out,
                double nearestCounted = -INFINITY) {
    for (int k = 0; k < 8; ++k) {
        const ClipPoint corner = boxCorner(view, box, k);
        if (!(corner.c[3] >= nearestCounted) || !onScreen(corner, width, height, out[size_t(k)])) return false;
    }
    return true;
}

// A box, or one of its faces, as it shows on screen: a convex polygon, its corners in order.
struct Outline {
    std::array<OnScreen, 9> corner;   // the first again after the last
    int count = 0;
};

// Only the points at least this far from the eye along the view count (in
// clip w, the distance for a plain perspective): the driver draws them whole,
// away from the near plane where it cuts faces. A view whose near plane lies
// farther still counts none of a box that reaches past it.
constexpr double NEAREST_COUNTED = 1.0;

// The part of the face at least NEAREST_COUNTED away, on screen; false where
// it is empty or reaches past the far plane.
bool faceOutline(const ViewPlanes& view, const double corners[4][3], int width, int height, Outline& out) {
    std::array<ClipPoint, 4> face;
    for (int k = 0; k < 4; ++k) face[size_t(k)] = toClip(view, corners[k]);
    // Cut at w = NEAREST_COUNTED: a convex polygon of four corners keeps at most five.
    std::array<ClipPoint, 8> kept;
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const ClipPoint& a = face[size_t(k)];
        const ClipPoint& b = face[size_t((k + 1) % 4)];
        const double da = a.c[3] - NEAREST_COUNTED, db = b.c[3] - NEAREST_COUNTED;
        if (da >= 0) kept[size_t(count++)] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            ClipPoint cut;
            for (int r = 0; r < 4; ++r) cut.c[r] = a.c[r] + t * (b.c[r] - a.c[r]);
            cut.zTerms = std::max(a.zTerms, b.zTerms);
            cut.wTerms = std::max(a.wTerms, b.wTerms);
            kept[size_t(count++)] = cut;
        }
    }
    if (count < 3) return false;
    for (int k = 0; k < count; ++k)
        if (!onScreen(kept[size_t(k)], width, height, out.corner[size_t(k)])) return false;
    out.corner[size_t(count)] = out.corner[0];
    out.count = count;
    return true;
}

// Where the horizontal line at y crosses the outline; false if it misses it.
bool spanAt(const Outline& outline, double y, double& left, double& right) {
    left = INFINITY;
    right = -INFINITY;
    for (int i = 0; i < outline.count; ++i) {
        const OnScreen& a = outline.corner[size_t(i)];
        const OnScreen& b = outline.corner[size_t(i + 1)];
        if ((a.y > y) == (b.y > y)) continue;
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return left <= right;
}

// Marks the cells the outline covers whole with its deepest point's depth.
void coverCells(const Outline& outline, int columns, int rows, std::vector<double>& cellDepth) {
    double deepest = -INFINITY, low = INFINITY, high = -INFINITY;
    for (int k = 0; k < outline.count; ++k) {
        const OnScreen& c = outline.corner[size_t(k)];
        deepest = std::max(deepest, c.depth + c.slack);
        low = std::min(low, c.y);
        high = std::max(high, c.y);
    }
    // Clamped before they become whole numbers: an outline may reach far off the viewport.
    auto cellIndex = [](double value, int count) { return int(std::clamp(value, -1.0, double(count) + 1.0)); };
    const int firstRow = std::max(0, cellIndex(std::ceil((low + PIXEL_MARGIN) / HIDDEN_PARTS_CELL), rows));
    const int endRow = std::min(rows, cellIndex(std::floor((high - PIXEL_MARGIN) / HIDDEN_PARTS_CELL), rows));
    for (int row = firstRow; row < endRow; ++row) {
        // For a convex outline the span shared by a row's top and bottom lines is covered between them.
        double left0, right0, left1, right1;
        if (!spanAt(outline, row * HIDDEN_PARTS_CELL - PIXEL_MARGIN, left0, right0) ||
            !spanAt(outline, (row + 1) * HIDDEN_PARTS_CELL + PIXEL_MARGIN, left1, right1))
            continue;
        const double left = std::max(left0, left1) + PIXEL_MARGIN, right = std::min(right0, right1) - PIXEL_MARGIN;
        const int first = std::max(0, cellIndex(std::ceil(left / HIDDEN_PARTS_CELL), columns));
        const int end = std::min(columns, cellIndex(std::floor(right / HIDDEN_PARTS_CELL), columns));
        for (int column = first; column < end; ++column) {
            double& depth = cellDepth[size_t(row) * size_t(columns) + size_t(column)];
            depth = std::min(depth, deepest);
        }
    }
}

double cross(const OnScreen& o, const OnScreen& a, const OnScreen& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex outline of eight points (monotone chain); false if it has no area.
bool convexOutline(std::array<OnScreen, 8> points, Outline& outline) {
    std::sort(points.begin(), points.end(),
              [](const OnScreen& a, const OnScreen& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<OnScreen, 17> hull;
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        while (n >= 2 && cross(hull[size_t(n - 2)], hull[size_t(n - 1)], points[size_t(i)]) <= 0) --n;
        hull[size_t(n++)] = points[size_t(i)];
    }
    for (int i = 6, lower = n + 1; i >= 0; --i) {
        while (n >= lower && cross(hull[size_t(n - 2)], hull[size_t(n - 1)], points[size_t(i)]) <= 0) --n;
        hull[size_t(n++)] = points[size_t(i)];
    }
    if (n - 1 < 3 || n > 9) return false;
    for (int k = 0; k < n; ++k) outline.corner[size_t(k)] = hull[size_t(k)];
    outline.count = n - 1;
    return true;
}

// Covers the cells with the faces of the box that face the eye.
bool coverCellsWithBox(const ViewPlanes& view, const BoundingBox& box, const double eye[3], int width, int height,
                       int columns, int rows, std::vector<double>& cellDepth) {
    // Wholly beyond the cut, the box shows as the outline of its corners.
    std::array<OnScreen, 8> corners;
    Outline whole;
    if (projectBox(view, box, width, height, corners, NEAREST_COUNTED)) {
        if (!convexOutline(corners, whole)) return false;
        coverCells(whole, columns, rows, cellDepth);
        return true;
    }
    bool any = false;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            const double at = side ? box.high[a] : box.low[a];
            // The eye clearly on the face's outer side.
            const double beyond = side ? eye[a] - at : at - eye[a];
            if (!(beyond > 1e-4 * (std::fabs(at) + 1.0))) continue;
            double corners[4][3];
            const float lowB = box.low[b], highB = box.high[b], lowC = box.low[c], highC = box.high[c];
            const double around[4][2] = {{lowB, lowC}, {highB, lowC}, {highB, highC}, {lowB, highC}};
            for (int k = 0; k < 4; ++k) {
                corners[k][a] = at;
                corners[k][b] = around[k][0];
                corners[k][c] = around[k][1];
            }
            Outline outline;
            if (!faceOutline(view, corners, width, height, outline)) continue;
            coverCells(outline, columns, rows, cellDepth);
            any = true;
        }
    }
    return any;
}

// Whether the points lie deeper than the grid at every pixel they could reach.
bool hiddenByCells(const std::array<OnScreen, 8>& points, const HiddenCells& cells) {
    double nearest = INFINITY, left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const OnScreen& c : points) {
        nearest = std::min(nearest, c.depth - c.slack);
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    left = std::max(left - PIXEL_MARGIN, 0.0);
    bottom = std::max(bottom - PIXEL_MARGIN, 0.0);
    right = std::min(right + PIXEL_MARGIN, double(cells.width) - 1e-9);
    top = std::min(top + PIXEL_MARGIN, double(cells.height) - 1e-9);
    // Off the viewport altogether: the view's planes keep it, so keep it too.
    if (!(left <= right && bottom <= top)) return false;
    const int firstColumn = int(left / HIDDEN_PARTS_CELL), lastColumn = int(right / HIDDEN_PARTS_CELL);
    const int firstRow = int(bottom / HIDDEN_PARTS_CELL), lastRow = int(top / HIDDEN_PARTS_CELL);
    for (int row = firstRow; row <= lastRow; ++row) {
        const double* depth = cells.depth.data() + size_t(row) * size_t(cells.columns);
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (!(depth[column] < nearest)) return false;
    }
    return true;
}

// Whether every fragment the box could draw lies deeper than the grid at its
// pixel, with room for rounding: the depth test would throw each away.
bool boxHidden(const ViewPlanes& view, const HiddenCells& cells, const BoundingBox& box) {
    std::array<OnScreen, 8> corners;
    return projectBox(view, box, cells.width, cells.height, corners) && hiddenByCells(corners, cells);
}

}  // namespace

bool coverWithBoxSolids(const ViewPlanes& view, int width, int height, const SolidPieces& solids, HiddenCells& cells) {
    // A depth-only pass and the lit pass after it see the model alike.
    if (cells.made && cells.width == width && cells.height == height &&
        std::equal(&view.clip[0][0], &view.clip[0][0] + 16, &cells.clip[0][0]))
        return cells.any;
    std::copy(&view.clip[0][0], &view.clip[0][0] + 16, &cells.clip[0][0]);
    cells.made = true;
    cells.width = width;
    cells.height = height;
    cells.any = false;
    // A parallel view has no eye to cut faces at; none of the game's views is one.
    if (!view.hasEye || view.eye[3] == 0 || width <= 0 || height <= 0) return false;
    cells.columns = (width + HIDDEN_PARTS_CELL - 1) / HIDDEN_PARTS_CELL;
    cells.rows = (height + HIDDEN_PARTS_CELL - 1) / HIDDEN_PARTS_CELL;
    cells.depth.assign(size_t(cells.columns) * size_t(cells.rows), INFINITY);
    const double eye[3] = {view.eye[0] / view.eye[3], view.eye[1] / view.eye[3], view.eye[2] / view.eye[3]};
    for (const SolidPiece& piece : solids.pieces) {
        // From below its opening the piece is open to the eye.
        const double base = double(piece.base);
        const bool aboveOpening = base == -INFINITY || eye[1] > base + 1e-4 * (std::fabs(base) + 1.0);
        if (!piece.fillsBox || !aboveOpening || !mayBeInView(view, piece.box)) continue;
        cells.any = coverCellsWithBox(view, piece.box, eye, width, height, cells.columns, cells.rows, cells.depth) ||
                    cells.any;
    }
    return cells.any;
}

int leaveOutHiddenParts(const ViewPlanes& view, const HiddenCells& cells, const std::vector<BoundingBox>& parts,
                        std::vector<uint8_t>& inView) {
    if (!cells.any || inView.size() != parts.size()) return 0;
    int leftOut = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        if (inView[p] && boxHidden(view, cells, parts[p])) {
            inView[p] = 0;
            ++leftOut;
        }
    }
    return leftOut;
}
