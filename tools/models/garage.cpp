/*
 * Builds the garage in code: it paints the pictures, turns them into materials, and assembles one
 * mesh for the room and a second one for the lights. Materials are added first because every quad
 * and triangle names its material by index; GarageBuilder then adds boxes, flat pictures and
 * cylinders to the same MeshBuilder. The room is centred on the origin in x and z, with walls at
 * plus and minus kGarageHalfSize. garageCameraPosition stands apart from this and converts the
 * menu's turn and tilt into an eye position in the room.
 */
#include "garage.h"

#include <cmath>

#include "mesh.h"
#include "paint.h"

namespace models {
namespace {

const std::string kFolder = "base/garage/";

gen::Image floorTexture() {
    gen::Image img(256, 256, 3);   // 10 x 10 units
    fillImage(img, rgb255(92, 96, 100));
    addGrain(img, 0.05f, 0.08f, 64, 50);
    // Joints lie on the first two rows and columns only; repeating the picture turns them into a
    // grid.
    fillRect(img, 0, 0, 256, 2, rgb255(60, 62, 66));   // joints
    fillRect(img, 0, 0, 2, 256, rgb255(60, 62, 66));
    for (int i = 0; i < 4; ++i)
        fillEllipse(img, 40.0f + i * 55, 60.0f + (i % 2) * 110, 14, 8, rgb255(60, 60, 62), 0.35f);   // tyre marks
    return img;
}

gen::Image turntableTexture() {
    gen::Image img(256, 256, 3);
    fillImage(img, rgb255(30, 30, 34));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The centre is 127.5 because it falls between pixels 127 and 128. r reaches 1 at the
            // middle of each edge, so the corners lie outside the disc and keep the dark fill.
            float dx = x - 127.5f, dy = y - 127.5f, r = std::sqrt(dx * dx + dy * dy) / 127.5f;
            float th = std::atan2(dy, dx);
            Rgb c = rgb255(70, 72, 78);
            // atan2 can be negative, so 10 pi is added to keep fmod's input positive. That is
            // exactly 80 times pi / 8, so the 16 seams do not move.
            if (std::fmod(th + 10 * kPi, kPi / 8) < 0.02f) c = rgb255(50, 52, 56);   // plates
            // Later tests override earlier ones: r from 0.93 to 0.97 ends up yellow and anything
            // beyond it dark.
            if (r > 0.93f) c = rgb255(230, 180, 30);                                  // painted rim
            if (r > 0.97f) c = rgb255(40, 40, 40);
            if (r < 1) blendPixel(img, x, y, c, 1);
        }
    addGrain(img, 0.05f, 0, 16, 51);
    return img;
}

gen::Image wallTexture() {
    gen::Image img(256, 256, 3);   // 6 x 6 units of panels
    fillImage(img, rgb255(150, 146, 138));
    addGrain(img, 0.05f, 0.08f, 64, 52);
    fillRect(img, 0, 0, 256, 3, rgb255(100, 98, 94));
    fillRect(img, 0, 0, 3, 256, rgb255(100, 98, 94));
    // At 6 units per picture, these 56 rows make a band about 1.3 units high, with the yellow line
    // above it.
    fillRect(img, 0, 200, 256, 256, rgb255(60, 64, 72));   // dark dado
    fillRect(img, 0, 196, 256, 200, rgb255(210, 160, 30));
    return img;
}

gen::Image ceilingTexture() {
    gen::Image img(128, 128, 3);
    fillImage(img, rgb255(56, 58, 62));
    // Beams lie along two edges only. The ceiling repeats the picture every 6 units, so they form
    // a grid of beams about half a unit wide.
    fillRect(img, 0, 0, 128, 10, rgb255(36, 38, 42));   // beams
    fillRect(img, 0, 0, 10, 128, rgb255(36, 38, 42));
    addGrain(img, 0.06f, 0.05f, 32, 53);
    return img;
}

gen::Image shutterTexture() {
    gen::Image img(256, 256, 3);
    for (int y = 0; y < 256; ++y) {
        // t climbs from 0 to 15/16 over 16 rows and then drops back, so each of the 16 slats fades
        // from light to dark with a hard edge at the next.
        float t = std::fmod(y, 16.0f) / 16.0f;
        Rgb c = mix(rgb255(150, 154, 160), rgb255(100, 104, 110), t);
        fillRect(img, 0, float(y), 256, float(y + 1), c);
    }
    for (int i = 0; i < 4; ++i) fillRect(img, 0, 236.0f + i * 5, 256, 238.0f + i * 5, i % 2 ? rgb255(30, 30, 30) : rgb255(230, 180, 30));
    addGrain(img, 0.04f, 0.05f, 64, 54);
    return img;
}

gen::Image toolboardTexture() {
    gen::Image img(256, 128, 3);
    fillImage(img, rgb255(60, 90, 70));
    for (int y = 6; y < 128; y += 10)
        for (int x = 6; x < 256; x += 10) fillEllipse(img, float(x), float(y), 1.3f, 1.3f, rgb255(30, 45, 35));
    Rng rng(55);
    for (int i = 0; i < 18; ++i) {   // tool outlines
        // The limits keep each tool on the board: the head reaches at most x 247 and the handle at
        // most row 126 of 128.
        float x = rng.uniform(10, 240), y = rng.uniform(10, 100);
        float h = rng.uniform(14, 26);
        fillRect(img, x, y, x + 4, y + h, rgb255(200, 200, 205));
        fillRect(img, x - 3, y, x + 7, y + 5, rgb255(180, 30, 30));
    }
    return img;
}

gen::Image posterTexture(int k) {
    gen::Image img(128, 256, 3);
    // Posters 0 and 1 are blue and red; any other k gives the near-black one.
    Rgb bg = k == 0 ? rgb255(20, 30, 80) : (k == 1 ? rgb255(150, 20, 30) : rgb255(20, 20, 20));
    fillImage(img, bg);
    gradientRect(img, 0, 0, 128, 256, bg, bg * 0.4f);
    // A car's silhouette under a sunset stripe.
    fillRect(img, 0, 60, 128, 70, rgb255(250, 160, 40));
    fillRect(img, 0, 74, 128, 80, rgb255(240, 90, 60));
    fillPolygon(img, {{14, 170}, {30, 150}, {60, 140}, {90, 142}, {112, 160}, {116, 176}, {12, 176}}, rgb255(230, 230, 235));
    fillEllipse(img, 34, 178, 10, 10, rgb255(20, 20, 20));
    fillEllipse(img, 94, 178, 10, 10, rgb255(20, 20, 20));
    fillRect(img, 14, 210, 114, 222, rgb255(240, 240, 240));
    fillRect(img, 30, 228, 98, 234, rgb255(200, 200, 200));
    return img;
}

gen::Image propsTexture() {
    // Swatches in four columns: tool cabinet red, bench wood, tyre rubber, lamp glow.
    gen::Image img(128, 128, 3);
    // The columns are 32 pixels wide, so they start at u 0, 0.25, 0.5 and 0.75. The boxes in
    // buildGarage choose their look through these ranges; if a column moves, their UVs must move
    // with it.
    fillRect(img, 0, 0, 32, 128, rgb255(180, 30, 28));
    for (int i = 0; i < 8; ++i) fillRect(img, 2, i * 16.0f + 12, 30, i * 16.0f + 14, rgb255(90, 15, 14));   // drawers
    for (int i = 0; i < 8; ++i) fillRect(img, 12, i * 16.0f + 5, 20, i * 16.0f + 7, rgb255(220, 220, 225));   // handles
    gradientRect(img, 32, 0, 64, 128, rgb255(140, 100, 60), rgb255(110, 76, 44));
    fillRect(img, 64, 0, 96, 128, rgb255(26, 26, 28));
    for (int i = 0; i < 16; ++i) fillRect(img, 64, i * 8.0f, 96, i * 8.0f + 2, rgb255(40, 40, 42));
    fillRect(img, 96, 0, 128, 128, rgb255(255, 250, 235));
    addGrain(img, 0.03f, 0, 32, 56);
    return img;
}

// Holds the caller's MeshBuilder by reference, so its shapes land in the same mesh as quads added
// directly. It must be done before mesh.build().
struct GarageBuilder {
    MeshBuilder& mesh;
    // An axis-aligned box with one material and a UV rectangle per face
    // (side faces share it), seen from outside or from inside.
    void box(int mat, Vec3 lo, Vec3 hi, Vec2 uv0, Vec2 uv1, bool inward = false) {
        Vec3 v[8];
        // Bit 0 of the index selects x, bit 1 y and bit 2 z, so corner 5 is (hi.x, lo.y, hi.z).
        // The face table relies on this numbering.
        for (int i = 0; i < 8; ++i) v[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        // Each side face lists its two bottom corners first, which get uv1.y, then its two top
        // ones, which get uv0.y, so pictures stand upright. The rows must stay in step with
        // normals.
        const int faces[6][4] = {{0, 4, 6, 2}, {5, 1, 3, 7}, {0, 1, 5, 4}, {6, 7, 3, 2}, {1, 0, 2, 3}, {4, 5, 7, 6}};
        const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f) {
            // Inward turns the normal round but leaves the corner order alone; the viewing side is
            // told to mesh.quad by n.
            Vec3 n = inward ? -normals[f] : normals[f];
            mesh.quad(mat, v[faces[f][0]], v[faces[f][1]], v[faces[f][2]], v[faces[f][3]], {uv0.x, uv1.y},
                      {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}, n);
        }
    }
    // A flat picture on a wall: corners bottom-left, bottom-right, top-right, top-left.
    void panel(int mat, Vec3 bl, Vec3 br, Vec3 tr, Vec3 tl, Vec3 facing) {
        // v is 1 at the bottom and 0 at the top because row 0 is a picture's top. Corners given in
        // another order would turn or mirror it.
        mesh.quad(mat, bl, br, tr, tl, {0, 1}, {1, 1}, {1, 0}, {0, 0}, facing);
    }
    // base is the centre of the underside. uvSide is a range of u, from x to y, which every one of
    // the 14 sides repeats in full; uvTop is a single point, so the lid has one flat colour. No
    // underside is made.
    void cylinder(int mat, Vec3 base, float radius, float height, Vec2 uvSide, Vec2 uvTop) {
        const int n = 14;
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            Vec3 p0 = base + Vec3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
            Vec3 p1 = base + Vec3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
            Vec3 up{0, height, 0};
            // The normal points out at the middle angle of the side, so each side is lit as a flat
            // face.
            Vec3 out{std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)};
            mesh.quad(mat, p0, p1, p1 + up, p0 + up, {uvSide.x, 1}, {uvSide.y, 1}, {uvSide.y, 0}, {uvSide.x, 0}, out);
            mesh.tri(mat, base + up, p0 + up, p1 + up, uvTop, uvTop, uvTop, {0, 1, 0});
        }
    }
};

}  // namespace

Vec3 garageCameraPosition(float turnDegrees, float tiltDegrees) {
    // The menu draws the room at T(0, -0.5, -9.5) Rx(tilt) Ry(turn) from an eye
    // at the origin; undo that for the eye.
    float t = -tiltDegrees * kPi / 180, u = -turnDegrees * kPi / 180;
    // The undoing goes in reverse: first the shift, which puts the eye at (0, 0.5, 9.5), then the
    // tilt, then the turn. With both angles 0 the eye stays there; a turn of 90 degrees alone
    // gives about (-9.5, 0.5, 0).
    Vec3 p{0, 0.5f, 9.5f};
    Vec3 q{p.x, p.y * std::cos(t) - p.z * std::sin(t), p.y * std::sin(t) + p.z * std::cos(t)};
    return {q.x * std::cos(u) + q.z * std::sin(u), q.y, -q.x * std::sin(u) + q.z * std::cos(u)};
}

GarageModels buildGarage(TextureStore& textures) {
    MeshBuilder mesh;
    // Adds a picture and its material in one go and returns the material's index for the mesh
    // calls. Unlike the city's helper it does not look for the path first, so every call of
    // buildGarage paints again. White diffuse leaves the picture's own colours.
    auto mat = [&](const char* name, const std::string& file, gen::Image img) {
        MaterialInfo m{name, textures.add(kFolder + file, std::move(img))};
        m.diffuse = {1, 1, 1};
        return mesh.addMaterial(m);
    };
    const int floorMat = mat("floor", "floor.bmp", floorTexture());
    const int tableMat = mat("turntable", "turntable.bmp", turntableTexture());
    const int wallMat = mat("wall", "wall.bmp", wallTexture());
    const int ceilingMat = mat("ceiling", "ceiling.bmp", ceilingTexture());
    const int shutterMat = mat("shutter", "shutter.bmp", shutterTexture());
    const int boardMat = mat("toolboard", "toolboard.bmp", toolboardTexture());
    const int posterMats[3] = {mat("poster0", "poster0.bmp", posterTexture(0)), mat("poster1", "poster1.bmp", posterTexture(1)),
                               mat("poster2", "poster2.bmp", posterTexture(2))};
    const int propMat = mat("props", "props.bmp", propsTexture());
    GarageBuilder g{mesh};

    // The floor lies 0.08 below kGarageFloorY, which is the top of the turntable, so the disc
    // stands out as a low step.
    const float H = kGarageHalfSize, floorY = kGarageFloorY - 0.08f, ceil = kGarageCeilingY;
    // Floor in 5-unit tiles so the lights fall on it evenly.
    for (float x = -H; x < H; x += 5)
        for (float z = -H; z < H; z += 5) {
            // UVs come straight from world position, so neighbouring tiles join without a seam; a
            // 5-unit tile shows half of the 10-unit floor picture. The room's full width must be a
            // multiple of 5, or the last tiles would pass through the wall.
            Vec3 a{x, floorY, z}, b{x + 5, floorY, z}, c{x + 5, floorY, z + 5}, d{x, floorY, z + 5};
            mesh.quad(floorMat, a, b, c, d, {x / 10, z / 10}, {(x + 5) / 10, z / 10}, {(x + 5) / 10, (z + 5) / 10},
                      {x / 10, (z + 5) / 10}, {0, 1, 0});
            // The ceiling reuses the tile's corners, raised to the room's height, with its normal
            // pointing down.
            Vec3 up{0, ceil - floorY, 0};
            mesh.quad(ceilingMat, a + up, b + up, c + up, d + up, {x / 6, z / 6}, {(x + 5) / 6, z / 6},
                      {(x + 5) / 6, (z + 5) / 6}, {x / 6, (z + 5) / 6}, {0, -1, 0});
        }
    // Four walls, facing in, in 5 x 2.5 panels.
    for (int side = 0; side < 4; ++side)
        for (float s = -H; s < H; s += 5)
            for (float y = floorY; y < ceil - 0.01f; y += 2.5f) {
                // The top row is cut at the ceiling instead of stretching past it. The 0.01 in the
                // loop's test prevents a paper-thin extra row when the steps add up to just under
                // the ceiling.
                float y2 = std::min(ceil, y + 2.5f);
                // Maps a distance along the wall to the room. The signs differ so that it runs
                // from left to right on all four walls as seen from inside, which keeps the
                // picture unmirrored.
                auto p = [&](float a, float yy) -> Vec3 {
                    switch (side) {
                        case 0: return {a, yy, -H};
                        case 1: return {H, yy, a};
                        case 2: return {-a, yy, H};
                        default: return {-H, yy, -a};
                    }
                };
                Vec3 inward = side == 0 ? Vec3{0, 0, 1} : side == 1 ? Vec3{-1, 0, 0} : side == 2 ? Vec3{0, 0, -1} : Vec3{1, 0, 0};
                // v counts down from the ceiling, so a 2.5-unit panel touching it spans v 0 to
                // about 0.42, and rows line up around the room.
                float v0 = (ceil - y2) / 6, v1 = (ceil - y) / 6;
                mesh.quad(wallMat, p(s, y), p(s + 5, y), p(s + 5, y2), p(s, y2), {s / 6, v1}, {(s + 5) / 6, v1},
                          {(s + 5) / 6, v0}, {s / 6, v0}, inward);
            }
    // The turntable under the car.
    {
        const int n = 32;
        const float r = 4.6f;
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            Vec3 c{0, kGarageFloorY, 0};
            Vec3 p0{std::cos(a0) * r, kGarageFloorY, std::sin(a0) * r}, p1{std::cos(a1) * r, kGarageFloorY, std::sin(a1) * r};
            // Fits the disc to the circle in the picture: the centre gets (0.5, 0.5) and x = 4.6
            // gets u = 1.
            auto uv = [&](Vec3 p) { return Vec2{0.5f + p.x / (2 * r), 0.5f + p.z / (2 * r)}; };
            mesh.tri(tableMat, c, p0, p1, uv(c), uv(p0), uv(p1), {0, 1, 0});
            Vec3 down{0, floorY - kGarageFloorY, 0};
            // The rim takes its colour from one point near the picture's top edge. There r is
            // about 0.98, inside the dark outermost ring.
            Vec2 rim{0.5f, 0.01f};
            mesh.quad(tableMat, p0 + down, p1 + down, p1, p0, rim, rim, rim, rim,
                      {std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)});
        }
    }
    // Without this gap the pictures would lie in the same plane as the wall and flicker against
    // it.
    const float e = 0.02f;   // pictures just off the walls
    // Back wall (z = -H): the roller door.
    g.panel(shutterMat, {-5, floorY, -H + e}, {5, floorY, -H + e}, {5, floorY + 5.5f, -H + e}, {-5, floorY + 5.5f, -H + e}, {0, 0, 1});
    // Two posts and a lintel frame the door, using the dark rubber column of the props picture.
    g.box(propMat, {-5.4f, floorY, -H}, {-5, floorY + 5.9f, -H + 0.3f}, {0.5f, 0}, {0.75f, 1});
    g.box(propMat, {5, floorY, -H}, {5.4f, floorY + 5.9f, -H + 0.3f}, {0.5f, 0}, {0.75f, 1});
    g.box(propMat, {-5.4f, floorY + 5.5f, -H}, {5.4f, floorY + 5.9f, -H + 0.3f}, {0.5f, 0}, {0.75f, 1});
    // Right wall (x = +H): tool board over a bench and a red tool cabinet.
    g.panel(boardMat, {H - e, floorY + 2.2f, -6}, {H - e, floorY + 2.2f, 2}, {H - e, floorY + 6.2f, 2}, {H - e, floorY + 6.2f, -6}, {-1, 0, 0});
    g.box(propMat, {H - 1.6f, floorY + 1.6f, -6}, {H, floorY + 1.8f, 2}, {0.25f, 0}, {0.5f, 1});   // bench top
    // The legs end at 1.6, the underside of the bench top, and stand 0.2 in from both its ends.
    for (float z : {-5.8f, 1.6f}) g.box(propMat, {H - 1.4f, floorY, z}, {H - 1.2f, floorY + 1.6f, z + 0.2f}, {0.25f, 0}, {0.5f, 1});
    g.box(propMat, {H - 1.5f, floorY, 4}, {H, floorY + 2.4f, 6.5f}, {0, 0}, {0.25f, 1});
    // Left wall (x = -H): posters and stacks of tyres.
    for (int i = 0; i < 3; ++i) {
        // Centres fall at z -7.5, -2 and 3.5, and each poster is 3.2 wide, which leaves 2.3
        // between them. Facing this wall, left is the greater z, so the left corners use z + 1.6.
        float z = -7.5f + i * 5.5f;
        g.panel(posterMats[i], {-H + e, floorY + 2.5f, z + 1.6f}, {-H + e, floorY + 2.5f, z - 1.6f}, {-H + e, floorY + 7.0f, z - 1.6f},
                {-H + e, floorY + 7.0f, z + 1.6f}, {1, 0, 0});
    }
    // Tyres are 0.5 high but stacked every 0.55, so a thin gap shows between them; four reach 2.15
    // above the floor.
    for (float z : {-11.0f, 10.5f})
        for (int k = 0; k < 4; ++k) g.cylinder(propMat, {-H + 1.3f, floorY + k * 0.55f, z}, 0.75f, 0.5f, {0.5f, 0.75f}, {0.6f, 0.5f});
    // Front wall (z = +H): a second tool board and shelving.
    g.panel(boardMat, {4, floorY + 2.0f, H - e}, {-4, floorY + 2.0f, H - e}, {-4, floorY + 6.0f, H - e}, {4, floorY + 6.0f, H - e}, {0, 0, -1});
    for (int k = 0; k < 3; ++k) g.box(propMat, {-12, floorY + 0.8f + k * 1.6f, H - 1.2f}, {-6, floorY + 0.9f + k * 1.6f, H}, {0.25f, 0}, {0.5f, 1});
    for (float x : {-12.0f, -6.2f}) g.box(propMat, {x, floorY, H - 1.2f}, {x + 0.2f, floorY + 4.2f, H - 1.0f}, {0.5f, 0}, {0.75f, 1});
    // Box k stands on shelf k % 3, whose top is at 0.9, 2.5 or 4.1 above the floor. Box 4 stands
    // on the middle one. A change in shelf height or spacing has to be repeated here.
    for (int k = 0; k < 6; ++k)
        g.box(propMat, {-11.5f + k * 0.9f, floorY + 0.9f + (k % 3) * 1.6f, H - 1.0f}, {-10.9f + k * 0.9f, floorY + 1.5f + (k % 3) * 1.6f, H - 0.2f},
              {0, 0}, {0.25f, 1});

    // Ceiling lamps over the car, and the light model with a triangle under each.
    MeshBuilder lights;
    const Vec3 lampColours[4] = {{1.0f, 0.95f, 0.85f}, {0.85f, 0.9f, 1.0f}, {1.0f, 0.95f, 0.85f}, {1.0f, 0.75f, 0.45f}};
    const float lampY = ceil - 1.2f;
    const Vec2 spots[4] = {{4, 4}, {-4, -4}, {4, -4}, {-4, 4}};
    for (int i = 0; i < 4; ++i) {
        Vec3 c{spots[i].x, lampY, spots[i].y};
        // u from 0.76 to 0.99 stays just inside the glow column, so no rubber colour bleeds in at
        // its edge.
        g.box(propMat, c + Vec3{-1.2f, 0.1f, -0.3f}, c + Vec3{1.2f, 0.3f, 0.3f}, {0.76f, 0.05f}, {0.99f, 0.95f});
        // The rod starts at the top of the lamp box and ends at the ceiling, so it follows any
        // change in ceiling height.
        g.box(propMat, c + Vec3{-0.05f, 0.3f, -0.05f}, Vec3{c.x + 0.05f, ceil, c.z + 0.05f}, {0.5f, 0}, {0.75f, 1});
        // The light's colour travels in the material, as both emissive and diffuse, with no
        // picture. Each lamp has its own material, so its colour can be told apart from the
        // others.
        MaterialInfo m{"lamp" + std::to_string(i), ""};
        m.emissive = lampColours[i];
        m.diffuse = lampColours[i];
        int lm = lights.addMaterial(m);
        // The three corners average to c, so the lamp's position is the triangle's centre. It
        // faces down and hangs 0.1 below the lamp box; its UVs are zero because there is no
        // picture to map.
        lights.tri(lm, c + Vec3{0.3f, 0, 0}, c + Vec3{-0.15f, 0, 0.26f}, c + Vec3{-0.15f, 0, -0.26f}, {}, {}, {}, {0, -1, 0});
    }
    GarageModels out;
    out.room = mesh.build();
    out.lights = lights.build();
    return out;
}

}  // namespace models
