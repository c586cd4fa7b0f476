/*
 * Tests points against a polygon by counting edge crossings, and cuts a polygon into triangles by
 * removing one convex corner at a time. The triangulation works on a list of indices, so its
 * triples refer to the caller's points in their original order.
 */
#include "polygon.h"

#include <algorithm>

namespace models {

bool pointInPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // Counting an end level with p as below makes a vertex shared by two edges count once, and
        // it also skips horizontal edges, so the division never meets zero.
        if ((poly[i].y > p.y) != (poly[j].y > p.y)) {
            float x = poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y);
            if (p.x < x) in = !in;
        }
    }
    return in;
}

std::vector<int> triangulatePolygon(const std::vector<Vec2>& polygon) {
    std::vector<int> idx(polygon.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
    float area = 0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) area += cross(polygon[j], polygon[i]);
    // isEar takes a positive cross product as convex, so a negative signed area means walking the
    // points backwards.
    if (area < 0) std::reverse(idx.begin(), idx.end());
    std::vector<int> out;
    auto isEar = [&](size_t i) {
        size_t n = idx.size();
        Vec2 a = polygon[idx[(i + n - 1) % n]], b = polygon[idx[i]], c = polygon[idx[(i + 1) % n]];
        if (cross(b - a, c - b) <= 1e-6f) return false;   // reflex or flat
        for (size_t k = 0; k < n; ++k) {
            if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
            Vec2 p = polygon[idx[k]];
            // A point on the candidate's border blocks it too.
            if (cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0) return false;
        }
        return true;
    };
    while (idx.size() > 3) {
        bool found = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            if (!isEar(i)) continue;
            size_t n = idx.size();
            out.push_back(idx[(i + n - 1) % n]);
            out.push_back(idx[i]);
            out.push_back(idx[(i + 1) % n]);
            idx.erase(idx.begin() + long(i));
            found = true;
            break;
        }
        if (!found) {   // drop a flat vertex and go on
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3) out.insert(out.end(), idx.begin(), idx.end());
    return out;
}

}  // namespace models
