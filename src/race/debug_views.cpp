/*
 * Turns the cursor's offset from a fixed point into a clamped steering value, and marks map points
 * with spheres drawn through one helper that undoes its own translation. The sphere functions
 * leave the colour or texture they set in place for whatever is drawn next.
 */
#include "race/debug_views.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "gfx/render_targets.h"
#include "gfx/shadows.h"
#include "gfx/texture.h"
#include "platform/heading.h"
#include "platform/platform.h"
#include "race/spawn_points.h"
#include "race/waypoints.h"
#include "state/settings.h"

float mouseSteering = 0.0f;

namespace {

constexpr int CENTRE_X = 400;
constexpr int CENTRE_Y = 300;
constexpr float STEER_PER_PIXEL = 0.0011f;
constexpr float STEERING_LIMIT = 0.6f;
constexpr int SPHERE_SLICES = 8;
constexpr int SPHERE_STACKS = 8;

void sphereAt(float x, float y, float z, double radius) {
    glTranslatef(x, y, z);
    gluSphere(skyQuadricObject(), radius, SPHERE_SLICES, SPHERE_STACKS);
    glTranslatef(-x, -y, -z);
}

}   // namespace

void steerWithMouse() {
    int x = 0, y = 0;
    platformCursorPosition(x, y);
    if (x == CENTRE_X && y == CENTRE_Y) return;
    platformSetCursorPosition(CENTRE_X, CENTRE_Y);
    const float step = float(CENTRE_X - x) * STEER_PER_PIXEL;
    // The 0.1 lets the steering leave zero. With sensitivity 1, a cursor 10 pixels left of the
    // centre gives a step of 0.011, which adds 0.0011 at steering 0 and 0.0066 at 0.5.
    mouseSteering += (absFloat(mouseSteering) + 0.1f) * step * float(mouseSensitivity);
    mouseSteering = std::clamp(mouseSteering, -STEERING_LIMIT, STEERING_LIMIT);
}

void drawDebugSphere() {
    glDisable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 128);
    sphereAt(sunPosition[0], sunPosition[1] + 4.0f, sunPosition[2], 3.0);
    glEnable(GL_TEXTURE_2D);
}

void drawWaypointSpheres() {
    glBindTexture(GL_TEXTURE_2D, textureSlots[1]);
    // The clamp keeps the loop inside the array whatever the count holds.
    for (int32_t i = 0; i < std::clamp(waypointCount, 0, MAX_WAYPOINTS); ++i)
        sphereAt(waypoints[i].x, waypoints[i].y, waypoints[i].z, 3.0);
}

void drawSpawnPointSpheres() {
    glBindTexture(GL_TEXTURE_2D, textureSlots[7]);
    for (int32_t i = 0; i < std::clamp(savedSpawnPointCount, 0, SPAWN_POINT_CAPACITY); ++i)
        sphereAt(spawnPoints[i].x, spawnPoints[i].y, spawnPoints[i].z, 0.6);
}
