/*
 * Builds the city once and turns it into one numbered folder of models and point files per map,
 * plus preview pictures. The collision mesh is serialised a single time and its bytes are reused,
 * while the drawn mesh is copied for each map and given that course's lamps. The course made for a
 * map feeds the lamps, the light model, the point files and the previews, so these agree with each
 * other. Failed writes are gathered into one result, and later maps are still written.
 */
#include "maps.h"

#include <cstdio>
#include <vector>

#include "common/image_write.h"

#include "city.h"
#include "city_textures.h"
#include "common/ms3d_write.h"
#include "common/points_write.h"
#include "courses.h"
#include "mesh.h"
#include "png_write.h"
#include "render.h"

namespace models {
namespace {

// Adds a post, an arm and a head box for each lamp, in one material. The left half of the lamp
// texture serves as metal and the right half as glass: each face uses a single texture point, so
// it takes one flat colour.
void addLamps(MeshBuilder& mesh, const City& city, const Course& course, int material) {
    const Vec2 metal{0.25f, 0.5f}, glass{0.75f, 0.5f};
    auto boxAt = [&](Vec3 lo, Vec3 hi, Vec2 sideUv, Vec2 bottomUv) {
        Vec3 v[8];
        // The bits of the index choose the corner: 1 for high x, 2 for high y, 4 for high z.
        // Corner 5 is therefore high x, low y, high z.
        for (int i = 0; i < 8; ++i) v[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        // Each row walks round the edge of its face, as quad() splits along the first and third
        // corner, and the rows keep the order of the normals below. Row 2 is the underside, which
        // is why it alone takes bottomUv.
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int f = 0; f < 6; ++f) {
            Vec2 uv = f == 2 ? bottomUv : sideUv;
            mesh.quad(material, v[faces[f][0]], v[faces[f][1]], v[faces[f][2]], v[faces[f][3]], uv, uv, uv, uv, normals[f]);
        }
    };
    for (const auto& lamp : course.lamps) {
        // Plan positions are Vec2, so their y is the world's z. The post starts at kerb height
        // above the ground.
        float g = city.ground(lamp.pole.x, lamp.pole.y) + kKerbHeight;
        // With the light at height 6, the top is 6.55, the arm fills 6.35 to 6.55 and the head box
        // 6.15 to 6.45, so arm and head overlap and the light hangs just below the glass.
        float top = lamp.light.y + 0.55f;
        boxAt({lamp.pole.x - 0.18f, g, lamp.pole.y - 0.18f}, {lamp.pole.x + 0.18f, top, lamp.pole.y + 0.18f}, metal, metal);
        // The arm: a beam from the post out over the road, turned with it.
        Vec2 head{lamp.light.x, lamp.light.z};
        Vec2 side = perpLeft(lamp.arm) * 0.1f;
        Vec2 a0 = lamp.pole + side, a1 = head + side, b1 = head - side, b0 = lamp.pole - side;
        // The comparison with top further down is exact, because the second value in this list is
        // top itself; it picks the upward or downward facing.
        for (float y : {top - 0.2f, top})
            mesh.quad(material, {a0.x, y, a0.y}, {a1.x, y, a1.y}, {b1.x, y, b1.y}, {b0.x, y, b0.y}, metal, metal, metal,
                      metal, Vec3{0, y == top ? 1.0f : -1.0f, 0});
        for (Vec2 e : {side, -side}) {
            Vec2 p0 = lamp.pole + e, p1 = head + e;
            mesh.quad(material, {p0.x, top - 0.2f, p0.y}, {p1.x, top - 0.2f, p1.y}, {p1.x, top, p1.y}, {p0.x, top, p0.y},
                      metal, metal, metal, metal, Vec3{e.x, 0, e.y});
        }
        boxAt({head.x - 0.5f, lamp.light.y + 0.15f, head.y - 0.5f}, {head.x + 0.5f, lamp.light.y + 0.45f, head.y + 0.5f},
              metal, glass);
    }
}

// Makes one emissive material per light colour and one triangle per lamp. The names must stay in
// the order of kLightColours, because lamp.colour indexes the materials made from both.
gen::Ms3dModel lightModel(const Course& course) {
    MeshBuilder mesh;
    int mats[kLightColourCount];
    const char* names[kLightColourCount] = {"sodium", "white", "neon"};
    for (int i = 0; i < kLightColourCount; ++i) {
        MaterialInfo m{names[i], ""};
        m.emissive = kLightColours[i];
        m.diffuse = kLightColours[i];
        mats[i] = mesh.addMaterial(m);
    }
    for (const auto& lamp : course.lamps) {
        // A small flat triangle whose centre is the light.
        Vec3 c = lamp.light;
        // The offsets sum to zero, 0.3 - 0.15 - 0.15 in x and 0.26 - 0.26 in z, so the average of
        // the corners is the light itself. The area of 0.117 is far above the limit under which
        // tri() drops a triangle.
        mesh.tri(mats[lamp.colour], c + Vec3{0.3f, 0, 0}, c + Vec3{-0.15f, 0, 0.26f}, c + Vec3{-0.15f, 0, -0.26f}, {}, {},
                 {}, Vec3{0, -1, 0});
    }
    return mesh.build();
}

bool writeModel(const std::string& path, const gen::Ms3dModel& model) {
    std::string problem = gen::ms3dProblem(model);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    return gen::writeMs3d(path, model);
}

// Succeeds only if the folders, the open, the full write and the close all do.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!gen::makeParentDirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may only reach the disk here.
    return (std::fclose(f) == 0) && ok;
}

void writeMapPreview(const std::string& path, const City& city, const Course& course, const gen::Ms3dModel& visual,
                     const TextureStore& textures) {
    const int size = 1024;
    const float half = 640;
    PreviewRenderer r(size, size);
    // Looking straight down with +x to the right and +z downward.
    r.setCamera(lookAt({0, 500, 0}, {0, 0, 0}, {0, 0, -1}), orthographic(-half, half, -half, half, 1, 1000));
    r.clear(rgb255(10, 10, 14), rgb255(10, 10, 14));
    Shading sh;
    sh.flatColours = true;
    sh.ambient = 0.7f;
    sh.diffuse = 0.5f;
    sh.towardLight = normalize(Vec3{0.3f, 1, 0.5f});
    r.draw(visual, Mat4{}, textures, sh);
    // In a straight-down parallel view the height does not shift a mark sideways, so one height
    // serves every overlay.
    const float y = 80;
    for (size_t i = 0; i < course.line.size(); i += 3) {
        // Every third point is joined to the one three further on; the remainder closes the loop,
        // so with 100 points the last segment runs from 99 to 2.
        Vec2 a = course.line[i], b = course.line[(i + 3) % course.line.size()];
        r.overlayLine({a.x, y, a.y}, {b.x, y, b.y}, 2.5f, rgb255(40, 220, 255));
    }
    for (const auto& lamp : course.lamps) r.overlayDisc({lamp.light.x, y, lamp.light.z}, 2.5f, rgb255(255, 210, 60));
    for (size_t i = 0; i < course.waypoints.size(); ++i) {
        const auto& w = course.waypoints[i];
        // The first waypoint is drawn larger and in green, which shows where the course begins.
        r.overlayDisc({float(w.x), y, float(w.z)}, i == 0 ? 6.0f : 2.0f, i == 0 ? rgb255(60, 255, 60) : rgb255(255, 60, 60));
    }
    for (int car = 0; car < 4; ++car) {
        // Four grid places 4.5 apart in z, each drawn as a 6 by 2.6 box with its long side along
        // x; the first one is white.
        float x = course.start.x, z = course.start.z + 4.5f * car;
        Vec3 c[4] = {{x - 3, y, z - 1.3f}, {x + 3, y, z - 1.3f}, {x + 3, y, z + 1.3f}, {x - 3, y, z + 1.3f}};
        for (int k = 0; k < 4; ++k) r.overlayLine(c[k], c[(k + 1) % 4], 1.5f, car == 0 ? rgb255(255, 255, 255) : rgb255(255, 120, 40));
    }
    writePng(path, r.image);
}

// The start of a course as a driver sees it, and the city from the air.
void writeStreetPreviews(const std::string& prefix, const Course& course, const gen::Ms3dModel& visual,
                         const TextureStore& textures) {
    const int w = 800, h = 500;
    Shading sh;
    sh.ambient = 0.55f;
    sh.diffuse = 0.5f;
    sh.fogColour = rgb255(20, 24, 40);
    sh.fogDistance = 1400;
    // The grid places lie at z offsets 0 to 13.5, so 6.75 is their middle. The camera stands 22
    // behind it in x and looks toward +x.
    const Vec3 grid{course.start.x, course.start.y, course.start.z + 6.75f};
    PreviewRenderer street(w, h);
    street.setCamera(lookAt(grid + Vec3{-22, 3.5f, 0}, grid + Vec3{40, 1, 0}, {0, 1, 0}), perspective(70, float(w) / h, 0.3f, 3000));
    street.clear(rgb255(10, 14, 30), rgb255(40, 40, 60));
    street.draw(visual, Mat4{}, textures, sh);
    for (int car = 0; car < 4; ++car) {
        Vec3 c{course.start.x, course.start.y - 0.3f, course.start.z + 4.5f * car};
        street.overlayLine(c + Vec3{-3, 0, 0}, c + Vec3{3, 0, 0}, 3, rgb255(255, 120, 40));
    }
    for (const auto& lamp : course.lamps) street.overlayDisc(lamp.light, 3, rgb255(255, 230, 150));
    writePng(prefix + "_street.png", street.image);

    // Into the course's first corner (the racing line starts on a corner).
    {
        const size_t n = course.line.size();
        // Looks from 70 points before the start of the line to point 25 after it; with 500 points
        // the eye is at 430. The line needs at least 70 points, or the unsigned subtraction wraps.
        Vec2 from = course.line[(n - 70) % n], to = course.line[25];
        PreviewRenderer corner(w, h);
        Vec3 eye{from.x, course.start.y + 3, from.y};
        corner.setCamera(lookAt(eye, {to.x, course.start.y, to.y}, {0, 1, 0}), perspective(70, float(w) / h, 0.3f, 3000));
        corner.clear(rgb255(10, 14, 30), rgb255(40, 40, 60));
        corner.draw(visual, Mat4{}, textures, sh);
        // Drawing every second segment gives a dashed line.
        for (size_t i = 0; i + 1 < n; i += 2) {
            Vec2 a = course.line[i], b = course.line[i + 1];
            corner.overlayLine({a.x, course.start.y - 0.5f, a.y}, {b.x, course.start.y - 0.5f, b.y}, 1, rgb255(40, 220, 255));
        }
        writePng(prefix + "_corner.png", corner.image);
    }

    PreviewRenderer air(w, h);
    air.setCamera(lookAt(grid + Vec3{-260, 220, 260}, grid + Vec3{60, 0, 60}, {0, 1, 0}), perspective(60, float(w) / h, 1, 4000));
    air.clear(rgb255(10, 14, 30), rgb255(40, 40, 60));
    air.draw(visual, Mat4{}, textures, sh);
    writePng(prefix + "_air.png", air.image);
}

}  // namespace

bool writeMaps(const std::string& baseDir, const std::string& previewDir, TextureStore& textures) {
    const City city;
    const std::string lampTexture = makeCityTextures(textures).lamp;
    MeshBuilder cityVisual;
    city.addVisual(cityVisual, textures);
    MeshBuilder collisionMesh;
    city.addCollision(collisionMesh);
    const gen::Ms3dModel collision = collisionMesh.build();
    // The same city under every map: one collision file, written twenty times.
    const std::string collisionProblem = gen::ms3dProblem(collision);
    if (!collisionProblem.empty()) {
        std::fprintf(stderr, "map.ms3d: %s\n", collisionProblem.c_str());
        return false;
    }
    const std::vector<uint8_t> collisionBytes = gen::ms3dBytes(collision);

    bool ok = true;
    for (int map = 1; map <= kMapCount; ++map) {
        const Course course = buildCourse(city, map);
        const std::string folder = baseDir + "/maps/" + std::to_string(map);
        // A fresh copy per map keeps the lamps of one course out of the next map's model.
        MeshBuilder visual = cityVisual;
        MaterialInfo lampMat{"lamp", lampTexture};
        lampMat.diffuse = {1, 1, 1};
        addLamps(visual, city, course, visual.addMaterial(lampMat));
        const gen::Ms3dModel visualModel = visual.build();
        // Each write stands left of && so that it runs whatever failed before it.
        ok = writeBytes(folder + "/map.ms3d", collisionBytes) && ok;
        ok = writeModel(folder + "/mapvisual.ms3d", visualModel) && ok;
        ok = writeModel(folder + "/light.ms3d", lightModel(course)) && ok;
        ok = gen::writeCourse(folder + "/points/level.ai", course.waypoints) && ok;
        ok = gen::writeMapObjects(folder + "/points/objects.dat", course.objects) && ok;
        ok = gen::writeSpawnPoints(folder + "/points/dudes.dat", course.spawnPoints) && ok;
        char name[64];
        std::snprintf(name, sizeof name, "/map%02d.png", map);
        // Preview pictures return nothing and so do not affect the result.
        writeMapPreview(previewDir + name, city, course, visualModel, textures);
        if (map == 1 || map == 7) {
            std::snprintf(name, sizeof name, "/map%02d", map);
            writeStreetPreviews(previewDir + name, course, visualModel, textures);
        }
        std::printf("map %2d: %3zu waypoints, lap %.0f, %zu lights\n", map, course.waypoints.size(), course.length,
                    course.lamps.size());
    }
    return ok;
}

}  // namespace models
