// Simple polygons in a plane: the point-in-polygon test and a triangulation
// by clipping ears.
#pragma once
#include <vector>

#include "geom.h"

namespace models {

// Triangulates a simple polygon (any winding) into index triples; every edge
// of the polygon is an edge of one triangle.
std::vector<int> triangulatePolygon(const std::vector<Vec2>& polygon);
bool pointInPolygon(Vec2 p, const std::vector<Vec2>& polygon);

}  // namespace models
