/*
 * Builds one car's wheel: two pictures are painted in code, and a profile of rings is then swept
 * round the z axis to make the mesh that wears them. The rim picture is a flat view of the outer
 * face, so the painter and the mesh's UVs must share one scale, 0.92 wheel units across the
 * picture. Radii in the painter can then be compared directly with radii in the profile. The car's
 * design sets the spoke style, the colours, the width and how deep the rim sits.
 */
#include "car_wheel.h"

#include <cmath>

#include "mesh.h"
#include "paint.h"

namespace models {
namespace {

// Works back from each texel to its place on the wheel and picks a colour by radius, from the tyre
// inward. Texels beyond radius 0.45 stay near black, and the mesh borrows one of them for surfaces
// without a picture.
gen::Image rimTexture(const CarDesign& d, int car) {
    const int n = 256;
    gen::Image img(n, n, 3);
    const float scale = 0.46f / (n * 0.5f);   // wheel units per texel
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Rows run downward while wy runs up, hence the swapped subtraction. Texel x = 236
            // gives (236.5 - 128) * 0.46 / 128, about 0.39, the radius where the sidewall bulges
            // most.
            float wx = (x + 0.5f - n * 0.5f) * scale, wy = (n * 0.5f - (y + 0.5f)) * scale;
            float r = std::sqrt(wx * wx + wy * wy), th = std::atan2(wy, wx);
            Rgb c = rgb255(10, 10, 10);
            // Brightness swings between 0.60 and 1.04 and peaks at 0.9 rad; being part of the
            // picture, the highlight turns with the wheel.
            float sheen = 0.82f + 0.22f * std::cos(th - 0.9f);
            Rgb metal = d.rimColour * sheen;
            if (r <= 0.45f && r > 0.32f) {
                c = rgb255(28, 28, 30);
                if (r > 0.335f && r < 0.345f) c = rgb255(45, 45, 48);
                // fmod keeps the sign of its input and atan2 can return -pi, so 10 pi is added
                // first. That is a whole number of the 24 sectors, so the marks do not shift.
                float letter = std::fmod(th + 10 * kPi, 2 * kPi / 24);
                if (r > 0.39f && r < 0.41f && letter < 0.09f) c = rgb255(70, 70, 72);
            } else if (r <= 0.32f && r > 0.295f) {
                c = rgb255(215, 215, 220) * sheen;
            } else if (r <= 0.295f) {
                Rgb gap = rgb255(16, 16, 18);
                if (r > 0.11f && r < 0.26f) {
                    gap = rgb255(80, 80, 84);   // brake disc behind the spokes
                    if (std::fmod(th * 9 + r * 30 + 20 * kPi, 2.0f) < 0.25f) gap = rgb255(50, 50, 54);
                }
                bool solid = false;
                float k;
                switch (d.rim) {
                    case kFiveSpoke: {
                        // k is the angle from the middle of a fifth of the wheel; times r it is a
                        // distance along the arc, so spokes do not fan out with radius. The half
                        // width is 0.05 at r = 0.15 and nears 0.035 at the rim.
                        k = std::fmod(th + 10 * kPi, 2 * kPi / 5) - kPi / 5;
                        solid = std::fabs(k) * r < 0.035f + 0.03f * (1 - r / 0.3f) || r < 0.1f;
                        break;
                    }
                    case kMesh: {
                        // Two sets of spirals wind in opposite senses and cross. The factor 10
                        // must stay whole, or the pattern would break where th jumps from pi to
                        // -pi.
                        float a = std::sin(10 * th + r * 22), b = std::sin(10 * th - r * 22);
                        solid = std::fabs(a) < 0.28f || std::fabs(b) < 0.28f || r < 0.09f || r > 0.27f;
                        break;
                    }
                    case kDish: {
                        k = std::fmod(th + 10 * kPi, 2 * kPi / 8) - kPi / 8;
                        solid = r > 0.2f || std::fabs(k) * r < 0.016f || r < 0.08f;
                        if (r > 0.2f) metal = rgb255(225, 225, 230) * sheen;
                        break;
                    }
                    case kTurbine: {
                        // The r * 5 term sweeps the twelve blades into curves, and 55 percent of
                        // each pitch is metal. The whole number 100 keeps f positive without
                        // moving the pattern.
                        float f = std::fmod(th / (2 * kPi) * 12 + r * 5 + 100, 1.0f);
                        solid = f < 0.55f || r < 0.09f || r > 0.275f;
                        break;
                    }
                    case kSteel: {
                        solid = true;
                        // The holes reach from r = 0.145 to 0.235, inside the brake disc's band,
                        // so the disc shows through them.
                        for (int i = 0; i < 6; ++i) {
                            float a = 2 * kPi * i / 6;
                            float hx = wx - std::cos(a) * 0.19f, hy = wy - std::sin(a) * 0.19f;
                            if (hx * hx + hy * hy < 0.045f * 0.045f) solid = false;
                        }
                        metal = d.rimColour * (0.75f + 0.1f * std::cos(th));
                        break;
                    }
                    case kSplitSpoke: {
                        k = std::fmod(th + 10 * kPi, 2 * kPi / 6) - kPi / 6;
                        // Past r = 0.18 the distance is taken from two arms that part from the
                        // centre line. At r = 0.28 each arm is 0.09 rad, about 0.025, off it
                        // against a half width of 0.021, so a gap opens between them.
                        float split = r > 0.18f ? std::fabs(std::fabs(k) - 0.09f * (r - 0.18f) / 0.1f) : std::fabs(k);
                        solid = split * r < 0.02f + 0.015f * (1 - r / 0.3f) || r < 0.1f;
                        break;
                    }
                }
                c = solid ? metal : gap;
                if (r < 0.1f && r > 0.085f) c = metal * 0.6f;
                // The nuts cover radii 0.053 to 0.077, clear of the cap inside 0.035 and of the
                // dark ring from 0.085.
                for (int i = 0; i < 5; ++i) {   // wheel nuts
                    float a = 2 * kPi * i / 5 + 0.3f;
                    float nx = wx - std::cos(a) * 0.065f, ny = wy - std::sin(a) * 0.065f;
                    if (nx * nx + ny * ny < 0.012f * 0.012f) c = rgb255(230, 230, 235);
                }
                if (r < 0.035f) c = car % 2 ? rgb255(30, 30, 34) : d.accent;   // centre cap
            }
            blendPixel(img, x, y, c, 1);
        }
    return img;
}

// The blocks repeat every 8 of the 64 texels, so the picture joins up with itself when it is
// repeated round the tyre.
gen::Image tyreTexture() {
    gen::Image img(64, 64, 3);
    fillImage(img, rgb255(26, 26, 27));
    for (int i = 0; i < 8; ++i) {   // tread blocks across
        float x = i * 8.0f;
        fillRect(img, x + 1, 4, x + 6, 28, rgb255(36, 36, 37));
        fillRect(img, x + 3, 34, x + 8, 60, rgb255(36, 36, 37));
    }
    fillRect(img, 0, 30, 64, 33, rgb255(16, 16, 16));
    return img;
}

}  // namespace

gen::Ms3dModel buildCarWheel(int car, const CarDesign& d, const std::string& folder, TextureStore& textures) {
    MeshBuilder mesh;
    MaterialInfo face{"rim", textures.add(folder + "rim.bmp", rimTexture(d, car))};
    // The tyre picture depends on no car, so each call passes the same one under a shared path,
    // while the rim goes into the car's own folder.
    MaterialInfo tread{"tyre", textures.add("base/cars/shared/tyre.tga", tyreTexture())};
    face.diffuse = tread.diffuse = {1, 1, 1};
    face.specular = {0.5f, 0.5f, 0.5f};
    face.shininess = 40;
    int mFace = mesh.addMaterial(face), mTread = mesh.addMaterial(tread);
    const float R = kWheelRadius, hw = d.tyreHalfWidth;
    // The rim's centre sits dish - 0.03 behind the tyre's face: 0.07 for the dish style, 0.01 for
    // steel and 0.04 for the others.
    const float dish = d.rim == kDish ? 0.1f : (d.rim == kSteel ? 0.04f : 0.07f);
    // Profile of the wheel from the outer face's centre round to the inner face's
    // centre: (radius, z) with the face UV mode of each band.
    struct Ring { float r, z; bool face; };
    // The order matters: the loop joins neighbours, and its tests single out the last two bands by
    // counting from the end.
    const std::vector<Ring> profile = {
        {0.0f, hw - dish + 0.03f, true}, {0.05f, hw - dish + 0.02f, true}, {0.2f, hw - dish * 0.55f, true},
        {0.29f, hw - 0.03f, true}, {0.315f, hw - 0.005f, true}, {0.33f, hw, true}, {0.39f, hw + kTyreBulge, true},
        {R - 0.03f, hw, true}, {R, hw - 0.05f, false}, {R, -hw + 0.05f, false}, {R - 0.03f, -hw, false},
        {0.3f, -hw, false}, {0.0f, -hw + 0.05f, false}};
    const int n = 24;
    // The inverse of the mapping in rimTexture; v falls as y rises because picture rows run
    // downward.
    auto faceUv = [](float x, float y) { return Vec2{0.5f + x / 0.92f, 0.5f - y / 0.92f}; };
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        for (size_t k = 0; k + 1 < profile.size(); ++k) {
            const Ring& p = profile[k];
            const Ring& q = profile[k + 1];
            Vec3 p0{std::cos(a0) * p.r, std::sin(a0) * p.r, p.z}, p1{std::cos(a1) * p.r, std::sin(a1) * p.r, p.z};
            Vec3 q0{std::cos(a0) * q.r, std::sin(a0) * q.r, q.z}, q1{std::cos(a1) * q.r, std::sin(a1) * q.r, q.z};
            // Outward: away from the axis for the tread, along the axis for the faces.
            Vec3 mid = (p0 + p1 + q0 + q1) * 0.25f;
            // At least one ring of each band is off the axis, so this vector is not zero when it
            // is normalized, even at the centre.
            Vec3 radial{mid.x, mid.y, 0};
            float dr = q.r - p.r, dz = q.z - p.z;
            // The profile step turned by a quarter: on the tread dr is 0 and dz negative, which
            // points away from the axis; on the outer face dr is positive, which points to +z.
            Vec3 facing = normalize(radial) * (-dz) + Vec3{0, 0, dr};
            if (k + 1 == profile.size() - 1 || k == profile.size() - 3) facing = {0, 0, -1};
            if (p.face && q.face) {
                mesh.quad(mFace, p0, p1, q1, q0, faceUv(p0.x, p0.y), faceUv(p1.x, p1.y), faceUv(q1.x, q1.y),
                          faceUv(q0.x, q0.y), facing);
            } else if (!p.face && !q.face && k + 2 < profile.size() - 1) {
                // The picture goes round four times, so u runs past 1 and the texture has to
                // repeat.
                float u0 = float(i) / n * 4, u1 = float(i + 1) / n * 4;
                float v0 = 0.5f + p.z / (2 * hw), v1 = 0.5f + q.z / (2 * hw);
                mesh.quad(mTread, p0, p1, q1, q0, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, facing);
            } else {
                // The outer shoulder lands here too, since its two rings differ in their face
                // flag.
                Vec2 dark{0.01f, 0.01f};   // the inner side: a dark corner of the rim picture
                mesh.quad(mFace, p0, p1, q1, q0, dark, dark, dark, dark, facing);
            }
        }
    }
    mesh.smooth(50);
    return mesh.build();
}

}  // namespace models
