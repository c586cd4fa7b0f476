/*
 * Turns the triangles of a light model into a list of street lights and feeds the nearest suitable
 * ones to the Light program. chooseShaderLights sorts the list around the camera and fills the
 * world-space slots; for each model, prepareLightUniforms moves slots and camera into its object
 * space and uploadLightUniforms sends the result. The steps pass their values through global
 * arrays, so they must run in that order, with capturedModelview loaded before each
 * prepareLightUniforms. drawLightGlows reads the same list and so depends on the order the sort
 * left.
 */
#include "gfx/lights.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "gfx/billboards.h"
#include "gfx/gl_ext.h"
#include "gfx/model.h"
#include "gfx/shaders.h"
#include "gfx/texture.h"
#include "platform/heading.h"
#include "state/camera_state.h"
#include "state/game_state.h"

StreetLight streetLights[MAX_STREET_LIGHTS];
int32_t streetLightCount = 0;

float lightSlotPositions[SHADER_LIGHT_SLOTS][4] = {
    {-70, 7.5f, -107, 1}, {-35, 7.5f, -107, 1}, {0, 7.5f, -107, 1}, {-4, 7.5f, -107, 1}, {-4, 7.5f, -107, 1}};
float lightSlotColors[SHADER_LIGHT_SLOTS][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
float lightSlotDirections[SPOT_LIGHT_SLOTS][3] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
int32_t lightSlotFocus[SPOT_LIGHT_SLOTS] = {5, 5, 5, 5};

float capturedModelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
Vector3 objectLightPositions[SHADER_LIGHT_SLOTS];
Vector3 objectLightDirections[SPOT_LIGHT_SLOTS];
Vector3 objectCameraPosition;

namespace {

// About 97 degrees, a little more than a quarter turn, so a light just behind the camera's side
// still qualifies.
constexpr float QUALIFYING_HEADING = 1.7f;      // radians off the view
constexpr float QUALIFYING_NEAR_SQUARED = 1600;  // within 40 units, whatever the heading
constexpr float PARKED_HEIGHT = -10000.0f;
constexpr int GLOW_SLOT = 28;
constexpr float GLOW_SIZE = 2.0f;
constexpr float GLOW_ALPHA = 0.4f;

// Leaves the fourth component at its initial 1, as setColor does.
void setPosition(float slot[4], float x, float y, float z) {
    slot[0] = x;
    slot[1] = y;
    slot[2] = z;
}

void setColor(float slot[4], float r, float g, float b) {
    slot[0] = r;
    slot[1] = g;
    slot[2] = b;
}

// Sorts streetLights itself, so an index into the list need not name the same light from one call
// to the next. A full list of 200 takes 19,900 comparisons.
void rankLightsByDistance() {
    PhysVector3 view = makePhysVector3(cameraDirection[0], 0.0f, cameraDirection[2]);
    view.normalize();
    for (int32_t i = 0; i < streetLightCount; ++i) {
        StreetLight& light = streetLights[i];
        const float dx = cameraPosition[0] - light.position[0];
        const float dz = cameraPosition[2] - light.position[2];
        light.distanceSquared = dx * dx + dz * dz;
        PhysVector3 toLight = makePhysVector3(-dx, 0.0f, -dz);
        toLight.normalize();
        // Only the size of the angle counts, so lights to the left and right are treated alike.
        light.headingAngle = absFloat(float(headingDifference(view, toLight)));
    }
    // The exchange sort the list has always had: it decides the order of equal keys.
    for (int32_t i = 0; i + 1 < streetLightCount; ++i)
        for (int32_t j = i + 1; j < streetLightCount; ++j)
            if (streetLights[i].distanceSquared > streetLights[j].distanceSquared)
                std::swap(streetLights[i], streetLights[j]);
}

// Uniforms go to the bound Light program; a lit model drawn without it (by
// the fixed pipeline) sends none.
void uploadSlotColorsAndFocus() {
    if (!lightProgramBound()) return;
    const LightUniforms& u = lightUniforms;
    // Sampler uniforms take texture unit numbers, not texture names.
    ext::glUniform1iARB(u.decal, 0);
    ext::glUniform1iARB(u.decal2, 1);
    for (int k = 0; k < SHADER_LIGHT_SLOTS; ++k)
        ext::glUniform4fARB(u.lightColor[k], lightSlotColors[k][0], lightSlotColors[k][1], lightSlotColors[k][2], 1.0f);
    for (int k = 0; k < SPOT_LIGHT_SLOTS; ++k) ext::glUniform1iARB(u.lightFocus[k], lightSlotFocus[k]);
}

}  // namespace

void chooseShaderLights() {
    rankLightsByDistance();
    int filled = 0;
    for (int32_t i = 0; i < streetLightCount && filled < SPOT_LIGHT_SLOTS; ++i) {
        const StreetLight& light = streetLights[i];
        // A light is passed over only when it fails both tests: one behind the camera at 30 units
        // (900) is taken, one at 50 units (2500) is not.
        if (light.headingAngle > QUALIFYING_HEADING && light.distanceSquared > QUALIFYING_NEAR_SQUARED) continue;
        setPosition(lightSlotPositions[filled], light.position[0], light.position[1], light.position[2]);
        setColor(lightSlotColors[filled], light.color[0], light.color[1], light.color[2]);
        std::memcpy(lightSlotDirections[filled], light.direction, sizeof light.direction);
        lightSlotFocus[filled] = light.focus;
        ++filled;
    }
    // Unused slots go far below the map; their colour, direction and focus stay.
    for (int k = filled; k < SPOT_LIGHT_SLOTS; ++k) setPosition(lightSlotPositions[k], 0.0f, PARKED_HEIGHT, 0.0f);

    // The slot after the four spots has a position and a colour but no direction or focus.
    float* fill = lightSlotPositions[SPOT_LIGHT_SLOTS];
    float* fillColor = lightSlotColors[SPOT_LIGHT_SLOTS];
    if (gameState == 4) {   // the pause screen's garage is lit blue from just above
        setPosition(fill, 0.0f, 10.0f, 0.0f);
        setColor(fillColor, 0.0f, 0.0f, 1.0f);
    } else {
        setPosition(fill, 600.0f, 600.0f, 0.0f);
        setColor(fillColor, 0.25f, 0.25f, 0.25f);
    }
}

void selectShaderLights() {
    chooseShaderLights();
    uploadSlotColorsAndFocus();
}

void invertModelviewInPlace(const float source[16]) {
    // Rows of a are the stored columns: the inverse of the transpose, stored
    // the same way, is the inverse itself.
    float a[4][4], b[4][4];
    // source is copied in full before capturedModelview is written, which lets both be the same
    // array.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = source[4 * r + c];
            b[r][c] = r == c ? 1.0f : 0.0f;
        }
    // Row r of both less f times row s.
    auto subtractRow = [&](int r, int s, float f) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] -= f * a[s][c];
            b[r][c] -= f * b[s][c];
        }
    };
    for (int p = 0; p < 4; ++p) {
        // Partial pivoting: a turned model matrix can have a zero on the diagonal.
        int best = p;
        for (int r = p + 1; r < 4; ++r)
            if (std::fabs(a[r][p]) > std::fabs(a[best][p])) best = r;
        // If the largest remaining entry is 0, the column has no pivot and the matrix is singular.
        // Indices 0, 5, 10 and 15 are the diagonal.
        if (a[best][p] == 0.0f) {
            for (int i = 0; i < 16; ++i) capturedModelview[i] = i % 5 == 0 ? 1.0f : 0.0f;
            return;
        }
        if (best != p) {
            std::swap(a[best], a[p]);
            std::swap(b[best], b[p]);
        }
        // Kept apart because the loop turns a[p][p] into 1, and the later columns still need the
        // old value.
        const float d = a[p][p];
        for (int c = 0; c < 4; ++c) {
            a[p][c] /= d;
            b[p][c] /= d;
        }
        // The factor is passed by value, so it survives a[r][p] being cleared to 0 during the
        // subtraction.
        for (int r = p + 1; r < 4; ++r) subtractRow(r, p, a[r][p]);
    }
    // a now has ones on its diagonal and zeros below. s must rise: subtracting row s changes the
    // entries right of column s, which later steps read. A pure translation with 5 in source[12]
    // comes out with -5 there.
    for (int r = 0; r < 3; ++r)
        for (int s = r + 1; s < 4; ++s) subtractRow(r, s, a[r][s]);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) capturedModelview[4 * r + c] = b[r][c];
}

void prepareLightUniforms() {
    // capturedModelview holds the inverse afterwards, so a second call without a newly loaded
    // matrix would invert it back.
    invertModelviewInPlace(capturedModelview);
    Matrix4 toObject;
    std::memcpy(toObject.m, capturedModelview, sizeof toObject.m);
    for (int k = 0; k < SHADER_LIGHT_SLOTS; ++k) {
        const float* p = lightSlotPositions[k];
        objectLightPositions[k] = toObject.transformPoint(p[0], p[1], p[2]);
    }
    for (int k = 0; k < SPOT_LIGHT_SLOTS; ++k) {
        const float* d = lightSlotDirections[k];
        objectLightDirections[k] = toObject.transformDirection(d[0], d[1], d[2]);
    }
    objectCameraPosition = toObject.transformPoint(cameraPosition[0], cameraPosition[1], cameraPosition[2]);
}

void prepareWorldLightUniforms() {
    static const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The identity is its own inverse, so capturedModelview is still the identity afterwards.
    std::memcpy(capturedModelview, IDENTITY, sizeof IDENTITY);
    prepareLightUniforms();
}

void uploadLightUniforms() {
    // The values sent are those of the latest prepareLightUniforms, so it must have run for this
    // model.
    if (!lightProgramBound()) return;
    const LightUniforms& u = lightUniforms;
    for (int k = 0; k < SHADER_LIGHT_SLOTS; ++k) {
        const Vector3& p = objectLightPositions[k];
        ext::glUniform4fARB(u.lightPos[k], p.x, p.y, p.z, 1.0f);
    }
    for (int k = 0; k < SPOT_LIGHT_SLOTS; ++k) {
        const Vector3& d = objectLightDirections[k];
        ext::glUniform3fARB(u.lightOri[k], d.x, d.y, d.z);
    }
    const Vector3& c = objectCameraPosition;
    ext::glUniform3fARB(u.cameraOri, c.x, c.y, c.z);
}

void drawLightGlows() {
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, textureSlots[GLOW_SLOT]);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Glows write no depth, so they cannot hide one another or what is drawn later.
    glDepthMask(GL_FALSE);
    // After chooseShaderLights the first entries are the nearest lights; before it they are in
    // triangle order.
    const int32_t count = std::min<int32_t>(streetLightCount, MAX_LIGHT_GLOWS);
    for (int32_t i = 0; i < count; ++i) {
        const StreetLight& light = streetLights[i];
        glColor4f(light.color[0], light.color[1], light.color[2], GLOW_ALPHA);
        drawGlowQuad(cameraEye[0], cameraEye[1], cameraEye[2], light.position[0], light.position[1],
                     light.position[2], GLOW_SIZE);
    }
    // Blending, depth writes and culling go to fixed values; the additive blend function stays
    // set.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
}

// A light model with more lights than the list holds keeps its first ones; a
// triangle whose mesh names no material gives a neutral white light.
void MeshModel::buildLightList() {
    // Needs buildFlatTriangles first: with flatTriangleCount 0 the list is left empty.
    streetLightCount = 0;
    glColor4f(1, 1, 1, 1);
    const int32_t count = std::min<int32_t>(flatTriangleCount, MAX_STREET_LIGHTS);
    for (int32_t i = 0; i < count; ++i) {
        const FlatTriangle& triangle = flatTriangles[i];
        StreetLight& light = streetLights[i];
        for (int a = 0; a < 3; ++a)
            light.position[a] = (triangle.corners[0].position[a] + triangle.corners[1].position[a] +
                                 triangle.corners[2].position[a]) *
                                0.33333f;
        const int32_t m = triangle.materialIndex;
        for (int a = 0; a < 3; ++a) light.color[a] = (m >= 0 && m < materialCount) ? materials[m].emissive[a] : 1.0f;
        light.direction[0] = 0.0f;
        light.direction[1] = -1.0f;
        light.direction[2] = 0.0f;
        light.focus = 5;
        // Placeholders until rankLightsByDistance fills them in.
        light.distanceSquared = 0.0f;
        light.headingAngle = 0.0f;
        ++streetLightCount;
    }
}
