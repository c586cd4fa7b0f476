// Small vector helpers for the data-set generator.
#pragma once
#include <cmath>
#include <cstdint>

namespace models {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float f) const { return {x * f, y * f}; }
    Vec2 operator-() const { return {-x, -y}; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float f) const { return {x * f, y * f, z * f}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
};

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back as zero instead of dividing by zero, so callers can test the result's
// length for a missing direction.
inline Vec2 normalize(Vec2 a) {
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec2{};
}
inline Vec2 perpLeft(Vec2 a) { return {-a.y, a.x}; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalize(Vec3 a) {
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{};
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float smoothstep01(float t) {
    t = clampf(t, 0, 1);
    return t * t * (3 - 2 * t);
}

// Distance from p to the segment a-b.
inline float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = dot(ab, ab);
    // The clamp keeps the nearest point on the segment: with p = (5, 3), a = (0, 0) and b = (4,
    // 0), 20 / 16 is cut to 1 and the distance runs to b. When a equals b, t is 0 and the distance
    // is to that point.
    float t = len2 > 0 ? clampf(dot(p - a, ab) / len2, 0, 1) : 0;
    return length(p - (a + ab * t));
}

// A small deterministic generator, so the data set is the same on every build.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // The state moves by a fixed odd step and wraps, so equal seeds replay equal sequences. Each
    // call advances the state, so one extra draw changes every later value taken from the same
    // generator.
    uint32_t next() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 16);
    }
    // Steps of a millionth from 0 to 0.999999; 1 is not reached, so chance(1) always holds and
    // chance(0) never does.
    float uniform() { return float(next() % 1000000u) / 1000000.0f; }
    float uniform(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    // hi must not be below lo, since hi = lo - 1 makes the divisor zero. For 2 and 5 the remainder
    // by 4 is 0 to 3, which gives 2 to 5.
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }   // inclusive
    bool chance(float p) { return uniform() < p; }
};

// Hash noise in 0..1 for integer lattice points (textures' grain).
inline float hashNoise(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Twenty-four bits fit a float exactly, so both 0 and 1 can come out.
    return float(h & 0xffffff) / float(0xffffff);
}

// Smooth value noise over a lattice of the given cell size in pixels.
inline float valueNoise(float x, float y, float cell, uint32_t seed) {
    float fx = x / cell, fy = y / cell;
    // Rounding down rather than toward zero keeps the fraction in 0..1 for negative positions:
    // -0.5 lies in cell -1 at 0.5.
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = smoothstep01(fx - ix), ty = smoothstep01(fy - iy);
    float a = hashNoise(ix, iy, seed), b = hashNoise(ix + 1, iy, seed);
    float c = hashNoise(ix, iy + 1, seed), d = hashNoise(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace models
