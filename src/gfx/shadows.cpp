/*
 * Builds shadow meshes from models and darkens the scene with stencil shadow volumes. A mesh is
 * filled by buildShadowObject, then connectShadowObject computes its face planes and edge
 * neighbours, and casting needs both. For each car drawCarShadows brings the sun into the mesh's
 * coordinates, markLitFaces flags the faces turned to it, and the lit faces' outline edges are
 * stretched away from the light into the sides of a volume. The scene must already be in the depth
 * buffer, as the stencil count is tested against it.
 */
#include "gfx/shadows.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "gfx/body_matrix.h"
#include "gfx/model.h"
#include "state/race_cars.h"

ShadowObject carShadowObjects[SHADOW_CAR_MODELS];
float sunPosition[4] = {50.0f, 320.0f, 0.0f, 1.0f};
float shadowLightPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {

// The car's shadow mesh sits below the body origin and at 0.6 of its size.
constexpr float shadowDrop = -1.1f;
constexpr float shadowScale = 0.6f;
// A multiple of the distance from the light to the point, not a length in world units.
constexpr float extrusion = 100.0f;

void emptyObject(ShadowObject& object) {
    object.faceCount = 0;
    object.pointCount = 0;
}

void computePlane(const ShadowObject& object, ShadowFace& face) {
    const float* p0 = object.points[face.pointIndices[0]];
    const float* p1 = object.points[face.pointIndices[1]];
    const float* p2 = object.points[face.pointIndices[2]];
    const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    // The cross product points to the side from which the corners run counter-clockwise, so the
    // mesh's winding decides which side counts as lit.
    float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area faces nowhere and is never lit.
    if (length > 0.0f)
        for (float& c : n) c /= length;
    else
        n[0] = n[1] = n[2] = 0.0f;
    face.plane[0] = n[0];
    face.plane[1] = n[1];
    face.plane[2] = n[2];
    // Makes the plane equation zero on the face. A level face at height 2 with normal (0, 1, 0)
    // gets -2, so a light at height 5 gives 5 - 2 = 3, in front of it.
    face.plane[3] = length > 0.0f ? -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]) : 0.0f;
}

// Each point's first twin by position, so that faces with points of their own
// at the same place still share their edges. -0 and +0 are one place.
void weldPoints(const ShadowObject& object, int32_t* firstTwin) {
    struct Key {
        uint32_t bits[3];
        bool operator==(const Key& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return size_t(k.bits[0]) * 73856093u ^ size_t(k.bits[1]) * 19349663u ^ size_t(k.bits[2]) * 83492791u;
        }
    };
    std::unordered_map<Key, int32_t, KeyHash> seen;
    seen.reserve(object.pointCount);
    for (uint32_t i = 0; i < object.pointCount; ++i) {
        Key key;
        for (int c = 0; c < 3; ++c) {
            // Adding +0 turns -0 into +0. The key compares raw bits, which would otherwise tell
            // the two apart.
            const float value = object.points[i][c] + 0.0f;
            std::memcpy(&key.bits[c], &value, sizeof value);
        }
        // emplace keeps an entry that is already there, so a repeated position returns the first
        // index. If points 0 and 5 coincide, firstTwin[5] is 0.
        firstTwin[i] = seen.emplace(key, int32_t(i)).first->second;
    }
}

void drawVolumeSides(const ShadowObject& object, const float light[4]) {
    for (uint32_t f = 0; f < object.faceCount; ++f) {
        const ShadowFace& face = object.faces[f];
        // Only lit faces give sides, so an outline edge between a lit and an unlit face is drawn
        // once, in the lit face's direction. That keeps the sides' winding consistent, which the
        // two culled stencil passes rely on.
        if (!face.visible) continue;
        for (int j = 0; j < 3; ++j) {
            if (!isSilhouetteEdge(object, int(f), j)) continue;
            const float* a = object.points[face.pointIndices[j]];
            const float* b = object.points[face.pointIndices[(j + 1) % 3]];
            float farA[3], farB[3];
            extrudeFromLight(a, light, farA);
            extrudeFromLight(b, light, farB);
            glBegin(GL_TRIANGLE_STRIP);
            glVertex3fv(a);
            glVertex3fv(farA);
            glVertex3fv(b);
            glVertex3fv(farB);
            glEnd();
        }
    }
}

}  // namespace

int buildShadowObject(const MeshModel& model, ShadowObject& object) {
    // The counts are set again only after the copy, so a rejected model leaves an empty object
    // that draws nothing.
    emptyObject(object);
    if (model.vertexCount < 0 || model.vertexCount > SHADOW_MAX_POINTS || model.triangleCount < 0 ||
        model.triangleCount > SHADOW_MAX_FACES)
        return 1;
    if ((model.vertexCount > 0 && !model.vertices) || (model.triangleCount > 0 && !model.triangles)) return 1;
    // Checked before any copying, because the later steps index points with these values
    // unchecked.
    for (int k = 0; k < model.triangleCount; ++k)
        for (int32_t index : model.triangles[k].vertexIndices)
            if (index < 0 || index >= model.vertexCount) return 1;

    for (int i = 0; i < model.vertexCount; ++i)
        for (int c = 0; c < 3; ++c) object.points[i][c] = model.vertices[i].position[c];
    for (int k = 0; k < model.triangleCount; ++k) {
        ShadowFace& face = object.faces[k];
        const Triangle& triangle = model.triangles[k];
        for (int j = 0; j < 3; ++j) {
            face.pointIndices[j] = triangle.vertexIndices[j];
            for (int c = 0; c < 3; ++c) face.cornerNormals[j][c] = triangle.normals[j][c];
        }
    }
    object.pointCount = uint32_t(model.vertexCount);
    object.faceCount = uint32_t(model.triangleCount);
    return 1;
}

void connectShadowObject(ShadowObject& object) {
    // Static, so two calls must not run at the same time.
    static int32_t firstTwin[SHADOW_MAX_POINTS];
    weldPoints(object, firstTwin);
    // Edges waiting for their partner, by (from, to) welded point. A partner
    // runs the other way, as the faces of a consistently wound mesh do.
    std::unordered_map<uint64_t, int32_t> open;   // -> face * 3 + edge
    open.reserve(size_t(object.faceCount) * 3);
    auto key = [](int32_t from, int32_t to) { return uint64_t(uint32_t(from)) << 32 | uint32_t(to); };
    for (uint32_t f = 0; f < object.faceCount; ++f) {
        ShadowFace& face = object.faces[f];
        computePlane(object, face);
        for (int j = 0; j < 3; ++j) {
            // Resetting in the same loop is fine: a partner is always an edge already passed, so
            // no link written to it is cleared later.
            face.neighbours[j] = 0;
            const int32_t from = firstTwin[face.pointIndices[j]];
            const int32_t to = firstTwin[face.pointIndices[(j + 1) % 3]];
            auto partner = open.find(key(to, from));
            if (partner != open.end()) {
                // Undoes face * 3 + edge: 14 is face 4, edge 2. Neighbours are stored as the face
                // index plus one, which leaves 0 for an edge without a partner.
                const int32_t other = partner->second / 3;
                face.neighbours[j] = other + 1;
                object.faces[other].neighbours[partner->second % 3] = int32_t(f) + 1;
                // A matched edge is taken out, so each entry pairs just once even where more than
                // two faces meet at an edge.
                open.erase(partner);
            } else {
                // If the same directed edge is already waiting, emplace changes nothing and the
                // earlier face keeps the place.
                open.emplace(key(from, to), int32_t(f) * 3 + j);
            }
        }
    }
}

void drawShadowObject(const ShadowObject& object) {
    glBegin(GL_TRIANGLES);
    for (uint32_t f = 0; f < object.faceCount; ++f) {
        const ShadowFace& face = object.faces[f];
        for (int j = 0; j < 3; ++j) {
            glNormal3fv(face.cornerNormals[j]);
            glVertex3fv(object.points[face.pointIndices[j]]);
        }
    }
    glEnd();
}

void markLitFaces(ShadowObject& object, const float light[4]) {
    for (uint32_t f = 0; f < object.faceCount; ++f) {
        ShadowFace& face = object.faces[f];
        const float* p = face.plane;
        // Positive means that the light is in front of the face. A face without area has an
        // all-zero plane, gives 0 and stays unlit.
        face.visible = p[0] * light[0] + p[1] * light[1] + p[2] * light[2] + p[3] * light[3] > 0.0f;
    }
}

bool isSilhouetteEdge(const ShadowObject& object, int face, int edge) {
    const int32_t neighbour = object.faces[face].neighbours[edge];
    // An edge without a neighbour borders open space and counts as outline, so meshes with holes
    // still get sides there.
    if (neighbour <= 0 || uint32_t(neighbour) > object.faceCount) return true;
    return !object.faces[neighbour - 1].visible;
}

void extrudeFromLight(const float point[3], const float light[4], float result[3]) {
    // With the point at 1 and the light at 3 this gives 1 + (1 - 3) * 100 = -199, on the side away
    // from the light.
    for (int c = 0; c < 3; ++c) result[c] = point[c] + (point[c] - light[c]) * extrusion;
}

void castShadowVolume(ShadowObject& object, const float light[4]) {
    // Must come first, as both drawVolumeSides passes read the visible flags. The light has to be
    // in the mesh's coordinates.
    markLitFaces(object, light);

    // The count starts from zero every time, and only the faces turned to
    // the eye count in each pass: culling on (model drawing leaves it off).
    const bool cullingWasOn = glIsEnabled(GL_CULL_FACE);
    GLint cullMode = GL_BACK;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    // Cleared on each call, so one car's counts do not carry over into the next car's shadow.
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glDisable(GL_LIGHTING);
    // The sides are tested against the scene's depths but must not write their own, or they would
    // hide each other and upset the count.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xffffffff);
    glFrontFace(GL_CCW);
    // Counts up where a side facing the eye passes the depth test. The second pass flips the
    // winding, so culling keeps the other sides, and counts down. A surface behind a near side but
    // in front of the far one is left at 1; one behind both returns to 0.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    drawVolumeSides(object, light);
    glFrontFace(GL_CW);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    drawVolumeSides(object, light);

    glFrontFace(GL_CCW);
    if (!cullingWasOn) glDisable(GL_CULL_FACE);
    glCullFace(GLenum(cullMode));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(0.0f, 0.0f, 0.0f, 0.1f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    // Only pixels with a count left over are darkened, and the stencil is kept as it is.
    glStencilFunc(GL_NOTEQUAL, 0, 0xffffffff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPushMatrix();
    // The quad is placed in eye space, straight ahead of the camera. At depth 0.1 it reaches 0.1
    // to each side, which is 45 degrees either way. It winds counter-clockwise, so it also
    // survives back-face culling.
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(-0.1f, 0.1f, -0.1f);
    glVertex3f(-0.1f, -0.1f, -0.1f);
    glVertex3f(0.1f, 0.1f, -0.1f);
    glVertex3f(0.1f, -0.1f, -0.1f);
    glEnd();
    glPopMatrix();

    // The state is set to fixed values here rather than restored: lighting ends up on, and
    // blending and the stencil test off.
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    glShadeModel(GL_SMOOTH);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
}

void transformVector4(const float matrix[16], float vector[4]) {
    // The result overwrites the input, so all four components are read first. The matrix is
    // column-major, with the translation in elements 12 to 14.
    const float x = vector[0], y = vector[1], z = vector[2], w = vector[3];
    for (int row = 0; row < 4; ++row)
        vector[row] = matrix[row] * x + matrix[4 + row] * y + matrix[8 + row] * z + matrix[12 + row] * w;
    std::memcpy(shadowLightPosition, vector, sizeof shadowLightPosition);
}

void drawCarShadows() {
    for (const RaceCar& car : raceCars) {
        if (!car.body) continue;
        const int model = car.modelIndex;
        if (model < 0 || model >= SHADOW_CAR_MODELS) continue;
        const PhysTransform transform = car.body->getTransform();
        // The volume is built in the shadow mesh's own coordinates, so the
        // sun goes there too: through the inverse of the body, the drop and the scale.
        Matrix4 undrop;
        undrop.setTranslation(Vector3(0.0f, -shadowDrop, 0.0f));
        Matrix4 unscale;
        unscale.setScale(Vector3(1.0f / shadowScale, 1.0f / shadowScale, 1.0f / shadowScale));
        // Undoes the drawing transform below in reverse order: body, drop, then scale. With an
        // identity body matrix, a sun at height 320 goes to (320 + 1.1) / 0.6, about 535.2. The
        // two chains must be changed together, or the volume leans the wrong way.
        const Matrix4 meshFromWorld = unscale * undrop * carBodyInverseMatrix(transform);
        float light[4] = {sunPosition[0], sunPosition[1], sunPosition[2], sunPosition[3]};
        transformVector4(meshFromWorld.m, light);

        glPushMatrix();
        glMultMatrixf(carBodyMatrix(transform).m);
        glTranslatef(0.0f, shadowDrop, 0.0f);
        glScalef(shadowScale, shadowScale, shadowScale);
        castShadowVolume(carShadowObjects[model], light);
        glPopMatrix();
    }
}
