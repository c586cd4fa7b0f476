/*
 * A small software rasteriser with the matrices it needs. setCamera stores the combined view and
 * projection and works out the eye position; draw then takes each triangle through clipping, the
 * perspective divide, a per-pixel depth test and lighting into image. The depth buffer is shared
 * by successive draw calls, so models may be drawn in any order and still hide one another, until
 * clear resets it. The overlay methods project points with the same camera but neither read nor
 * write depth.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace models {

// Points are column vectors, so a * b applies b first and then a.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// This and the other builders count on a default Mat4 being the identity and set only the entries
// that differ.
Mat4 translation(Vec3 t) {
    Mat4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

// A positive angle turns +y towards +z; rotationY turns +z towards +x and rotationZ turns +x
// towards +y.
Mat4 rotationX(float degrees) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Mat4 r;
    r.m[1][1] = c; r.m[1][2] = -s;
    r.m[2][1] = s; r.m[2][2] = c;
    return r;
}

Mat4 rotationY(float degrees) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Mat4 r;
    r.m[0][0] = c; r.m[0][2] = s;
    r.m[2][0] = -s; r.m[2][2] = c;
    return r;
}

Mat4 rotationZ(float degrees) {
    float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    Mat4 r;
    r.m[0][0] = c; r.m[0][1] = -s;
    r.m[1][0] = s; r.m[1][1] = c;
    return r;
}

// The camera looks down its own -z, with s to the right and u up. From eye (0, 0, 20) towards the
// origin, f is (0, 0, -1) and the origin lands at z = -20. The up vector must not be parallel to
// the view direction, or s has no length.
Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = normalize(target - eye);
    Vec3 s = normalize(cross(f, up));
    Vec3 u = cross(s, f);
    Mat4 r;
    r.m[0][0] = s.x; r.m[0][1] = s.y; r.m[0][2] = s.z; r.m[0][3] = -dot(s, eye);
    r.m[1][0] = u.x; r.m[1][1] = u.y; r.m[1][2] = u.z; r.m[1][3] = -dot(u, eye);
    r.m[2][0] = -f.x; r.m[2][1] = -f.y; r.m[2][2] = -f.z; r.m[2][3] = dot(f, eye);
    return r;
}

Mat4 perspective(float fovYDegrees, float aspect, float n, float f) {
    // Dividing by 360 and not 180 converts to radians and halves the angle in one step.
    float t = 1.0f / std::tan(fovYDegrees * kPi / 360.0f);
    Mat4 r;
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    r.m[2][2] = (f + n) / (n - f);
    r.m[2][3] = 2 * f * n / (n - f);
    // This row makes w the distance in front of the eye, which the later divide uses. With it, z =
    // -n maps to depth -1 and z = -f to 1.
    r.m[3][2] = -1;
    r.m[3][3] = 0;
    return r;
}

// The bottom row stays (0, 0, 0, 1), so w is 1 and the later divide changes nothing. As in
// perspective, n and f are distances along -z.
Mat4 orthographic(float l, float r_, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0][0] = 2 / (r_ - l); r.m[0][3] = -(r_ + l) / (r_ - l);
    r.m[1][1] = 2 / (t - b); r.m[1][3] = -(t + b) / (t - b);
    r.m[2][2] = -2 / (f - n); r.m[2][3] = -(f + n) / (f - n);
    return r;
}

// Leaves out the bottom row, so it suits model and view matrices but not projections; draw and
// project work out w themselves.
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

// Without the translation column, directions only turn and scale. Normals come out right for
// rotations and even scaling, not for uneven scaling.
Vec3 transformDirection(const Mat4& m, Vec3 d) {
    return {m.m[0][0] * d.x + m.m[0][1] * d.y + m.m[0][2] * d.z,
            m.m[1][0] * d.x + m.m[1][1] * d.y + m.m[1][2] * d.z,
            m.m[2][0] * d.x + m.m[2][1] * d.y + m.m[2][2] * d.z};
}

namespace {

struct ClipVertex {
    float x, y, z, w;   // clip space
    float u, v;
    Vec3 n, world;
};

// Every attribute is blended before the divide by w, where they all still vary linearly along an
// edge.
ClipVertex lerpClip(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    r.n = lerp(a.n, b.n, t);
    r.world = lerp(a.world, b.world, t);
    return r;
}

Rgb sampleNearest(const gen::Image& img, float u, float v) {
    // Keeps only the fraction, so textures repeat in both directions: u = -0.25 samples at 0.75.
    // The min below catches a tiny negative u whose fraction rounds up to 1.
    float fu = u - std::floor(u), fv = v - std::floor(v);
    int x = std::min(img.width - 1, int(fu * img.width));
    int y = std::min(img.height - 1, int(fv * img.height));
    return pixel(img, x, y);
}

}  // namespace

// The starting depth lies beyond the -1 to 1 range that draw accepts, so the first surface at a
// pixel passes.
PreviewRenderer::PreviewRenderer(int width, int height)
    : image(width, height, 3), depth(size_t(width) * height, 1e30f) {}

void PreviewRenderer::setCamera(const Mat4& view, const Mat4& projection) {
    view_ = view;
    projection_ = projection;
    viewProjection_ = projection * view;
    // The eye is where the view matrix sends to the origin: solve R e + t = 0.
    Vec3 t{view.m[0][3], view.m[1][3], view.m[2][3]};
    // Multiplies -t by the transpose of R, which equals its inverse only while the view holds just
    // rotation and translation. A view that only translates by (0, -0.5, -9.5) puts the eye at (0,
    // 0.5, 9.5).
    eye_ = {-(view.m[0][0] * t.x + view.m[1][0] * t.y + view.m[2][0] * t.z),
            -(view.m[0][1] * t.x + view.m[1][1] * t.y + view.m[2][1] * t.z),
            -(view.m[0][2] * t.x + view.m[1][2] * t.y + view.m[2][2] * t.z)};
}

void PreviewRenderer::clear(Rgb top, Rgb bottom) {
    for (int y = 0; y < image.height; ++y) {
        // The max avoids dividing by zero for an image one row high.
        Rgb c = mix(top, bottom, float(y) / std::max(1, image.height - 1));
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(clampf(c.r, 0, 1) * 255);
            p[1] = uint8_t(clampf(c.g, 0, 1) * 255);
            p[2] = uint8_t(clampf(c.b, 0, 1) * 255);
        }
    }
    std::fill(depth.begin(), depth.end(), 1e30f);
}

void PreviewRenderer::draw(const gen::Ms3dModel& model, const Mat4& modelMatrix, const TextureStore& textures,
                           const Shading& shading) {
    const Mat4 mvp = viewProjection_ * modelMatrix;
    std::vector<const gen::Image*> materialImage(model.materials.size(), nullptr);
    // Grey stands in as the flat colour for a material whose texture the store does not find.
    std::vector<Rgb> materialAverage(model.materials.size(), Rgb{0.8f, 0.8f, 0.8f});
    for (size_t i = 0; i < model.materials.size(); ++i) {
        materialImage[i] = textures.find(model.materials[i].texture);
        if (materialImage[i]) materialAverage[i] = averageColour(*materialImage[i]);
    }
    const int w = image.width, h = image.height;

    for (const auto& group : model.groups) {
        int mat = group.materialIndex;
        // A negative index means the group has no material: it is drawn in plain grey with no
        // glow.
        const gen::Image* tex = mat >= 0 ? materialImage[mat] : nullptr;
        Rgb emissive = mat >= 0 ? Rgb{model.materials[mat].emissive[0], model.materials[mat].emissive[1],
                                      model.materials[mat].emissive[2]}
                                : Rgb{};
        Rgb flat = mat >= 0 ? materialAverage[mat] : Rgb{0.8f, 0.8f, 0.8f};
        for (uint16_t ti : group.triangles) {
            const auto& tri = model.triangles[ti];
            ClipVertex in[3];
            for (int k = 0; k < 3; ++k) {
                const auto& vp = model.vertices[tri.vertexIndices[k]].position;
                Vec3 p{vp[0], vp[1], vp[2]};
                Vec3 world = transformPoint(modelMatrix, p);
                const Mat4& m = mvp;
                in[k].x = m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3];
                in[k].y = m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3];
                in[k].z = m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3];
                in[k].w = m.m[3][0] * p.x + m.m[3][1] * p.y + m.m[3][2] * p.z + m.m[3][3];
                in[k].u = tri.s[k];
                in[k].v = tri.t[k];
                in[k].n = normalize(transformDirection(modelMatrix, {tri.normals[k][0], tri.normals[k][1], tri.normals[k][2]}));
                in[k].world = world;
            }
            // Clip against the near plane (z > -w).
            std::vector<ClipVertex> poly;
            // Walks the three edges, keeping the corners in front and adding a point wherever an
            // edge crosses the plane. With da = 1 and db = -3 the cut lies at t = 0.25. The result
            // has no corners, three or four; clipping before the divide keeps corners behind the
            // eye out of it.
            for (int k = 0; k < 3; ++k) {
                const ClipVertex& a = in[k];
                const ClipVertex& b = in[(k + 1) % 3];
                float da = a.z + a.w, db = b.z + b.w;
                if (da >= 0) poly.push_back(a);
                if ((da >= 0) != (db >= 0)) poly.push_back(lerpClip(a, b, da / (da - db)));
            }
            if (poly.size() < 3) continue;
            // A clipped quad is split as a fan from its first corner: 0, 1, 2 and 0, 2, 3.
            for (size_t f = 1; f + 1 < poly.size(); ++f) {
                const ClipVertex* v[3] = {&poly[0], &poly[f], &poly[f + 1]};
                float sx[3], sy[3], sz[3], iw[3];
                for (int k = 0; k < 3; ++k) {
                    iw[k] = 1.0f / v[k]->w;
                    sx[k] = (v[k]->x * iw[k] * 0.5f + 0.5f) * w;
                    // Clip space has y up while image rows run down, hence the flipped sign.
                    sy[k] = (0.5f - v[k]->y * iw[k] * 0.5f) * h;
                    sz[k] = v[k]->z * iw[k];
                }
                // Twice the signed area. Both windings are drawn, since dividing by it below makes
                // the weights positive inside the triangle either way.
                float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
                if (std::fabs(area) < 1e-8f) continue;
                // The box is clamped to the image, so a triangle wholly outside leaves an empty
                // range.
                int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
                int x1 = std::min(w - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
                int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
                int y1 = std::min(h - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        float px = x + 0.5f, py = y + 0.5f;
                        float b0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                        float b1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                        float b2 = 1 - b0 - b1;
                        if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                        // Depth after the divide is linear across the screen, so the plain screen
                        // weights are right here, unlike for the attributes below.
                        float z = b0 * sz[0] + b1 * sz[1] + b2 * sz[2];
                        // Only the near plane was clipped; whatever lies past the far plane is
                        // dropped here, pixel by pixel.
                        if (z < -1 || z > 1) continue;
                        float& d = depth[size_t(y) * w + x];
                        // Smaller is nearer, and on a tie the surface drawn first stays.
                        if (z >= d) continue;
                        d = z;
                        // Weighting by 1/w corrects for perspective. Halfway across the screen
                        // between corners with w 1 and 4, the weights 0.5 and 0.125 scale to 0.8
                        // and 0.2, favouring the nearer corner.
                        float q0 = b0 * iw[0], q1 = b1 * iw[1], q2 = b2 * iw[2];
                        float qs = 1.0f / (q0 + q1 + q2);
                        q0 *= qs; q1 *= qs; q2 *= qs;
                        float u = q0 * v[0]->u + q1 * v[1]->u + q2 * v[2]->u;
                        float tv = q0 * v[0]->v + q1 * v[1]->v + q2 * v[2]->v;
                        Vec3 n = normalize(v[0]->n * q0 + v[1]->n * q1 + v[2]->n * q2);
                        Vec3 world = v[0]->world * q0 + v[1]->world * q1 + v[2]->world * q2;
                        Rgb base = shading.flatColours || !tex ? flat : sampleNearest(*tex, u, tv);
                        Vec3 toEye = normalize(eye_ - world);
                        if (dot(n, toEye) < 0) n = -n;   // the game draws both sides
                        // towardLight is used as given, so its length scales the diffuse part. The
                        // max keeps surfaces turned away from the light at the ambient level.
                        float lit = shading.ambient + shading.diffuse * std::max(0.0f, dot(n, shading.towardLight));
                        // The glow is added after lighting, so it shows in shadow as well.
                        Rgb c = base * lit + emissive * shading.emissiveGain;
                        if (shading.fogDistance > 0) {
                            float f = clampf(length(world - eye_) / shading.fogDistance, 0, 1);
                            // Squaring keeps near things clear: at half the fog distance only a
                            // quarter of the fog colour is mixed in.
                            c = mix(c, shading.fogColour, f * f);
                        }
                        uint8_t* p = image.at(x, y);
                        p[0] = uint8_t(clampf(c.r, 0, 1) * 255);
                        p[1] = uint8_t(clampf(c.g, 0, 1) * 255);
                        p[2] = uint8_t(clampf(c.b, 0, 1) * 255);
                    }
                }
            }
        }
    }
}

// Gives the pixel position and depth of a world point. It does not check that the point is inside
// the picture.
bool PreviewRenderer::project(Vec3 world, Vec2& out, float& depthOut) const {
    const Mat4& m = viewProjection_;
    float x = m.m[0][0] * world.x + m.m[0][1] * world.y + m.m[0][2] * world.z + m.m[0][3];
    float y = m.m[1][0] * world.x + m.m[1][1] * world.y + m.m[1][2] * world.z + m.m[1][3];
    float z = m.m[2][0] * world.x + m.m[2][1] * world.y + m.m[2][2] * world.z + m.m[2][3];
    float wv = m.m[3][0] * world.x + m.m[3][1] * world.y + m.m[3][2] * world.z + m.m[3][3];
    // Points level with or behind the eye have no usable projection; out and depthOut are then
    // left untouched.
    if (wv <= 1e-4f) return false;
    out = {(x / wv * 0.5f + 0.5f) * image.width, (0.5f - y / wv * 0.5f) * image.height};
    depthOut = z / wv;
    return true;
}

// Call this after draw, which would otherwise paint over the line. The width is in pixels, and the
// line is left out entirely if either end fails to project, not cut at the eye.
void PreviewRenderer::overlayLine(Vec3 a, Vec3 b, float width, Rgb c) {
    Vec2 pa, pb;
    float da, db;
    if (!project(a, pa, da) || !project(b, pb, db)) return;
    strokeLine(image, pa, pb, width, c);
}

// The radius is in pixels, so the disc keeps its size at any distance.
void PreviewRenderer::overlayDisc(Vec3 p, float radius, Rgb c) {
    Vec2 pp;
    float d;
    if (!project(p, pp, d)) return;
    fillEllipse(image, pp.x, pp.y, radius, radius, c);
}

}  // namespace models
