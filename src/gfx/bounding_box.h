// An axis-aligned box of model-space points, grown point by point from empty.
#pragma once

#include <algorithm>
#include <cmath>

struct BoundingBox {
    float low[3];
    float high[3];
};

inline BoundingBox emptyBox() {
    BoundingBox box;
    for (int a = 0; a < 3; ++a) {
        // Inverted infinities make the first point grown in set both bounds, since any finite
        // number is below +infinity and above -infinity.
        box.low[a] = INFINITY;
        box.high[a] = -INFINITY;
    }
    return box;
}

inline void grow(BoundingBox& box, const float* p) {
    for (int a = 0; a < 3; ++a) {
        box.low[a] = std::min(box.low[a], p[a]);
        box.high[a] = std::max(box.high[a], p[a]);
    }
}

// Needs other to hold a point: an empty one's infinities would stretch box over everything.
inline void grow(BoundingBox& box, const BoundingBox& other) {
    grow(box, other.low);
    grow(box, other.high);
}
