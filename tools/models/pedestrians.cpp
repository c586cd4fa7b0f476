#include "pedestrians.h"

#include <algorithm>
#include <cmath>

#include "mesh.h"
#include "paint.h"

namespace models {
namespace {

constexpr int kTextureSize = 256;
const std::string kFolder = "base/zombies/1/";

// The night crowd of the city: pale, greenish and none too tidy.
const Rgb kSkin = rgb255(122, 138, 104);
const Rgb kShirt = rgb255(118, 72, 62);
const Rgb kTrousers = rgb255(46, 52, 72);
const Rgb kShoe = rgb255(26, 23, 21);
const Rgb kHair = rgb255(38, 33, 29);
const Rgb kBlood = rgb255(92, 18, 16);

// Texture coordinates wrap round the part: u 0.5 is the front (+z), the
// part's right side (-x) on the left half; v runs from the top (+y) down.
float wrapU(Vec3 p, bool rightHalf) {
    float a = std::atan2(p.x, p.z);
    if (!rightHalf && a < -kPi / 2) a += 2 * kPi;
    if (rightHalf && a > kPi / 2) a -= 2 * kPi;
    return clampf(0.5f + a / (2 * kPi), 0.0f, 1.0f);
}

// Adds a triangle with its corner normals, wound to face outward.
void outwardTriangle(MeshBuilder& mesh, int material, Corner a, Corner b, Corner c) {
    const Vec3 facing = a.n + b.n + c.n;
    if (dot(cross(b.p - a.p, c.p - a.p), facing) < 0) std::swap(b, c);
    mesh.triSmooth(material, a, b, c);
}

// Where the box surface point s lands on the box rounded by r, and its normal.
void roundPoint(Vec3 s, Vec3 inner, float r, Vec3& p, Vec3& n) {
    const Vec3 c{clampf(s.x, -inner.x, inner.x), clampf(s.y, -inner.y, inner.y), clampf(s.z, -inner.z, inner.z)};
    n = normalize(s - c);
    p = c + n * r;
}

// Grid lines along one axis of the box: the rounded bands at both ends and
// steps of about 0.15 between them.
std::vector<float> gridLines(float half, float r) {
    std::vector<float> t = {-half};
    const float flat = 2 * (half - r);
    if (flat > 1e-4f) {
        const int steps = std::max(1, int(std::lround(flat / 0.15f)));
        for (int i = 0; i <= steps; ++i) t.push_back(-half + r + flat * float(i) / float(steps));
    }
    t.push_back(half);
    return t;
}

// A box of the given full size, centred on the origin, with edges rounded by
// radius, every face a grid of smooth-shaded quads.
void addRoundedBox(MeshBuilder& mesh, int material, Vec3 size, float radius, float vTop, float vBottom) {
    const Vec3 h = size * 0.5f;
    const float r = std::min({radius, h.x, h.y, h.z});
    const Vec3 inner{h.x - r, h.y - r, h.z - r};
    const float half[3] = {h.x, h.y, h.z};
    for (int axis = 0; axis < 3; ++axis) {
        const int ua = (axis + 1) % 3, wa = (axis + 2) % 3;
        const std::vector<float> us = gridLines(half[ua], r), ws = gridLines(half[wa], r);
        for (float sign : {-1.0f, 1.0f}) {
            for (size_t i = 0; i + 1 < us.size(); ++i)
                for (size_t j = 0; j + 1 < ws.size(); ++j) {
                    Corner c[4];
                    const float cu[4] = {us[i], us[i + 1], us[i + 1], us[i]};
                    const float cw[4] = {ws[j], ws[j], ws[j + 1], ws[j + 1]};
                    Vec3 centre;
                    for (int k = 0; k < 4; ++k) {
                        float s[3];
                        s[axis] = sign * half[axis];
                        s[ua] = cu[k];
                        s[wa] = cw[k];
                        roundPoint({s[0], s[1], s[2]}, inner, r, c[k].p, c[k].n);
                        centre += c[k].p * 0.25f;
                    }
                    const bool rightHalf = centre.x < 0;
                    for (Corner& k : c)
                        k.uv = {wrapU(k.p, rightHalf), vTop + (vBottom - vTop) * clampf((h.y - k.p.y) / size.y, 0, 1)};
                    outwardTriangle(mesh, material, c[0], c[1], c[2]);
                    outwardTriangle(mesh, material, c[0], c[2], c[3]);
                }
        }
    }
}

// Pixel column of a point round the part (u) and row from its top (v).
float px(float u) { return u * kTextureSize; }

gen::Image cloth(Rgb colour, uint32_t seed) {
    gen::Image img(kTextureSize, kTextureSize, 3);
    fillImage(img, colour);
    addGrain(img, 0.06f, 0.12f, 24, seed);
    return img;
}

void stains(gen::Image& img, Rng& rng, int count, float y0, float y1) {
    for (int i = 0; i < count; ++i) {
        const float x = rng.uniform(20, kTextureSize - 20), y = rng.uniform(y0, y1);
        fillEllipse(img, x, y, rng.uniform(4, 14), rng.uniform(3, 10), kBlood, 0.55f);
    }
}

// A ragged edge across the picture at row y: from there down it is `below`.
void raggedEdge(gen::Image& img, float y, Rgb below, Rng& rng) {
    std::vector<Vec2> edge;
    for (float x = 0; x <= kTextureSize; x += 8) edge.push_back({x, y + rng.uniform(-5, 5)});
    edge.push_back({float(kTextureSize), float(kTextureSize)});
    edge.push_back({0, float(kTextureSize)});
    fillPolygon(img, edge, below);
}

gen::Image torsoTexture() {
    Rng rng(11);
    gen::Image img = cloth(kShirt, 11);
    // The sides under the arms are darker, the front has its buttons.
    for (float u : {0.25f, 0.75f}) fillRect(img, px(u) - 22, 0, px(u) + 22, kTextureSize, kShirt * 0.7f, 0.6f);
    strokeLine(img, {px(0.5f), 30}, {px(0.5f), kTextureSize}, 3, kShirt * 0.6f);
    for (float y = 50; y < kTextureSize; y += 38) fillEllipse(img, px(0.5f) + 6, y, 3, 3, rgb255(200, 195, 170));
    // Open collar showing the neck.
    fillPolygon(img, {{px(0.5f) - 30, 0}, {px(0.5f) + 30, 0}, {px(0.5f), 44}}, kSkin);
    fillRect(img, 0, 0, kTextureSize, 6, kShirt * 0.8f);
    stains(img, rng, 6, 60, 220);
    raggedEdge(img, 238, kShirt * 0.45f, rng);
    return img;
}

gen::Image headTexture() {
    Rng rng(12);
    gen::Image img = cloth(kSkin, 12);
    // Hair over the top and down the back.
    fillRect(img, 0, 0, kTextureSize, 62, kHair);
    fillRect(img, 0, 0, px(0.2f), 170, kHair);
    fillRect(img, px(0.8f), 0, kTextureSize, 170, kHair);
    for (float x = 0; x < kTextureSize; x += 9) strokeLine(img, {x, 60}, {x + rng.uniform(-4, 4), 72}, 4, kHair);
    // The face at the front.
    const float c = px(0.5f);
    for (float side : {-1.0f, 1.0f}) {
        fillEllipse(img, c + side * 20, 104, 13, 9, kSkin * 0.45f);   // sunken eyes
        fillEllipse(img, c + side * 20, 105, 4, 4, rgb255(200, 40, 30));
        strokeLine(img, {c + side * 8, 88}, {c + side * 32, 84}, 4, kHair);
    }
    fillRect(img, c - 4, 112, c + 4, 146, kSkin * 0.8f);   // the nose's shade
    fillEllipse(img, c, 176, 24, 11, rgb255(40, 16, 14));
    for (int t = -2; t <= 2; ++t) fillRect(img, c + t * 8 - 3, 168, c + t * 8 + 3, 176, rgb255(190, 180, 140));
    fillRect(img, 0, 232, kTextureSize, kTextureSize, kSkin * 0.7f);   // under the chin
    return img;
}

gen::Image armTexture(float sleeveEnd) {
    Rng rng(13);
    gen::Image img = cloth(kShirt, 13);
    raggedEdge(img, sleeveEnd, kSkin, rng);
    // The hand: darker, with the fingers' lines.
    gradientRect(img, 0, 214, kTextureSize, kTextureSize, kSkin, kSkin * 0.75f);
    for (float x = 6; x < kTextureSize; x += 16) strokeLine(img, {x, 228}, {x, kTextureSize}, 2, kSkin * 0.55f);
    stains(img, rng, 3, sleeveEnd + 10, 200);
    return img;
}

gen::Image thighTexture() {
    Rng rng(14);
    gen::Image img = cloth(kTrousers, 14);
    for (float u : {0.25f, 0.75f}) strokeLine(img, {px(u), 0}, {px(u), kTextureSize}, 2, kTrousers * 1.4f);
    fillRect(img, 0, 0, kTextureSize, 18, kTrousers * 0.6f);   // the belt line
    fillEllipse(img, px(0.45f), 150, 16, 12, kSkin);           // a tear at the front
    stains(img, rng, 2, 40, 220);
    return img;
}

gen::Image lowerLegTexture() {
    Rng rng(15);
    gen::Image img = cloth(kTrousers, 15);
    fillEllipse(img, px(0.5f), 26, 22, 14, kTrousers * 1.25f, 0.7f);   // the worn knee
    raggedEdge(img, 180, kSkin * 0.8f, rng);
    fillRect(img, 0, 196, kTextureSize, kTextureSize, kShoe);
    fillRect(img, 0, 244, kTextureSize, kTextureSize, rgb255(60, 56, 50));   // the sole
    strokeLine(img, {px(0.5f), 200}, {px(0.5f), 236}, 3, rgb255(70, 64, 58));  // laces
    return img;
}

}  // namespace

std::vector<PedestrianPart> buildPedestrianParts(TextureStore& textures) {
    const std::string torso = textures.add(kFolder + "body.bmp", torsoTexture());
    const std::string head = textures.add(kFolder + "head.bmp", headTexture());
    const std::string arm = textures.add(kFolder + "arm.bmp", armTexture(130));
    const std::string forearm = textures.add(kFolder + "forearm.bmp", armTexture(-10));
    const std::string thigh = textures.add(kFolder + "thigh.bmp", thighTexture());
    const std::string leg = textures.add(kFolder + "leg.bmp", lowerLegTexture());
    // Sizes as the race's table of body pieces gives them.
    const struct {
        const char* file;
        Vec3 tableSize;
        const std::string& texture;
    } designs[] = {
        {"body.ms3d", {0.55f, 0.7f, 0.3f}, torso},
        {"head.ms3d", {0.4f, 0.35f, 0.2f}, head},
        {"right_arm.ms3d", {0.25f, 0.8f, 0.2f}, arm},
        {"left_arm.ms3d", {0.25f, 0.8f, 0.2f}, arm},
        // The race has no forearm parts: these are the lower half of an arm.
        {"right_forearm.ms3d", {0.25f, 0.4f, 0.2f}, forearm},
        {"left_forearm.ms3d", {0.25f, 0.4f, 0.2f}, forearm},
        {"right_thigh.ms3d", {0.27f, 0.7f, 0.2f}, thigh},
        {"left_thigh.ms3d", {0.27f, 0.7f, 0.2f}, thigh},
        {"right_leg.ms3d", {0.3f, 0.8f, 0.3f}, leg},
        {"left_leg.ms3d", {0.3f, 0.8f, 0.3f}, leg},
    };
    std::vector<PedestrianPart> parts;
    for (const auto& d : designs) {
        PedestrianPart part;
        part.file = d.file;
        part.size = d.tableSize * kPedestrianScale;
        MeshBuilder mesh;
        MaterialInfo material{"cloth", d.texture};
        material.diffuse = {1, 1, 1};
        material.ambient = {0.4f, 0.4f, 0.4f};
        const int m = mesh.addMaterial(material);
        const float smallest = std::min({part.size.x, part.size.y, part.size.z});
        addRoundedBox(mesh, m, part.size, 0.35f * smallest * 0.5f, 0.0f, 1.0f);
        part.model = mesh.build();
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace models
