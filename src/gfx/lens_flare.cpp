/*
 * Measures how much of the sun the finished scene leaves visible and blends a flare of matching
 * strength over it. lensFlareIntensity projects the sun with the scene's matrices and compares its
 * depth with the depth buffer; drawLensFlare then loads identity matrices, so the position it got
 * back serves directly as vertex coordinates. The measurement must therefore come before the
 * matrices are replaced. drawRimFan emits only rim vertices; its caller supplies glBegin, the
 * centre and glEnd.
 */
#include "gfx/lens_flare.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "gfx/shadows.h"

namespace {

// A sun at (0.5, 0.4) puts the hexagon with along 0.7 at (0.35, 0.28); a negative along lands on
// the opposite side of the view's centre.
struct FlareHexagon {
    float along;       // the centre is along x the sun's screen position
    float rim[4];
    float radius;      // times the intensity
};

const FlareHexagon flareHexagons[] = {
    {0.7f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.2f},   {0.6f, {1.0f, 0.5f, 0.5f, 0.0f}, 0.3f},
    {0.4f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.4f},   {0.3f, {1.0f, 1.0f, 0.5f, 0.0f}, 0.6f},
    {0.2f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.5f},   {-0.1f, {0.5f, 1.0f, 0.5f, 0.0f}, 0.4f},
    {-0.2f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.3f},  {-0.4f, {0.5f, 1.0f, 0.0f, 0.0f}, 0.2f},
    {-0.6f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.4f},  {-0.7f, {0.5f, 0.5f, 0.0f, 0.0f}, 0.5f},
    {-0.8f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.6f},  {-0.9f, {1.0f, 0.5f, 0.0f, 0.0f}, 0.5f},
    {-1.2f, {1.0f, 1.0f, 1.0f, 0.0f}, 0.3f},
};

constexpr float fullCircle = 6.283185307f;
constexpr int sampleReach = 4;   // samples -4 to 4 in each direction
// One part in 81, the number of samples in the 9 by 9 grid, so a fully visible sun sums to about
// 1.
constexpr float sampleWeight = 0.012345679012345678f;

float depthAt(int x, int y) {
    float depth = 1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

bool insideViewport(double x, double y, int width, int height) { return x >= 0 && x < width && y >= 0 && y < height; }

// A fan around (x, y) whose rim steps round the circle in single precision.
void drawRimFan(float x, float y, float step, const float rim[4], float firstRadius, float secondRadius) {
    bool first = true;
    // With a step of a sixth, the sixth single-precision sum falls just short of fullCircle, so a
    // seventh vertex is emitted and closes the hexagon.
    for (float s = 0.0f; s < fullCircle; s += step) {
        const float radius = first ? firstRadius : secondRadius;
        first = !first;
        glColor4fv(rim);
        glVertex2f(x + std::sin(s) * radius, y + std::cos(s) * radius);
    }
}

}  // namespace

float lensFlareIntensity(double& fx, double& fy) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    // A sun that cannot be projected counts as off the screen.
    GLdouble wx = -1.0, wy = -1.0, wz = 0.0;
    if (gluProject(sunPosition[0], sunPosition[1], sunPosition[2], modelview, projection, viewport, &wx, &wy, &wz) !=
        GL_TRUE)
        wx = wy = -1.0;

    float intensity = 0.0f;
    for (int i = -sampleReach; i <= sampleReach; ++i)
        for (int j = -sampleReach; j <= sampleReach; ++j) {
            const double sx = wx + i * width / 300.0;
            const double sy = wy + j * height / 300.0;
            if (insideViewport(sx, sy, width, height) && depthAt(int(sx), int(sy)) >= wz) intensity += sampleWeight;
        }
    // The centre must itself be visible, however many samples around it are. A sun behind the eye
    // of an ordinary perspective view gets wz above 1, which no stored depth reaches.
    if (!insideViewport(wx, wy, width, height) || depthAt(int(wx), int(wy)) < wz) intensity = 0.0f;

    fx = width > 0 ? wx / width * 2.0 - 1.0 : 0.0;
    fy = height > 0 ? wy / height * 2.0 - 1.0 : 0.0;
    // Strongest in the middle of the view, 1.2 * 0.75 = 0.9 when fully seen; at fx 0.8 and fy 0 it
    // is 0.4 * 0.75 = 0.3.
    return float((1.2 - std::sqrt(fx * fx + fy * fy)) * intensity * 0.75);
}

void drawLensFlare() {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    double sunX = 0.0, sunY = 0.0;
    const float intensity = lensFlareIntensity(sunX, sunY);
    const float fx = float(sunX), fy = float(sunY);

    // The matrix mode must be modelview on entry, because the pops at the end restore projection
    // first and modelview second.
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);

    // Streak.
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(0.9f, 1.0f, 0.0f, 0.5f * intensity);
    glVertex2f(fx, fy);
    glColor4fv(white);
    glVertex2f(fx + 2.5f * intensity, fy);
    glVertex2f(fx, fy + 0.1f * intensity);
    glVertex2f(fx - 2.5f * intensity, fy);
    glVertex2f(fx, fy - 0.1f * intensity);
    glVertex2f(fx + 2.5f * intensity, fy);
    glEnd();

    // Glare over the whole view.
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 0.3f * intensity);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(fx - 2.0f, fy - 2.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(fx + 2.0f, fy - 2.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(fx + 2.0f, fy + 2.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(fx - 2.0f, fy + 2.0f);
    glEnd();

    // Star.
    const float starRim[4] = {1.0f, 1.0f, 0.5f, 0.0f};
    glBegin(GL_TRIANGLE_FAN);
    // Only the star's size follows the intensity: at 0 its vertices meet in one point and nothing
    // is filled.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glVertex2f(fx, fy);
    drawRimFan(fx, fy, fullCircle / 64.0f, starRim, 1.2f * intensity, intensity);
    glEnd();

    for (const FlareHexagon& hexagon : flareHexagons) {
        const float x = hexagon.along * fx, y = hexagon.along * fy;
        const float radius = hexagon.radius * intensity;
        glBegin(GL_TRIANGLE_FAN);
        glColor4f(1.0f, 1.0f, 1.0f, intensity);
        glVertex2f(x, y);
        drawRimFan(x, y, fullCircle / 6.0f, hexagon.rim, radius, radius);
        glEnd();
    }

    // These states are set to fixed values, not to what they were, so a caller that had lighting
    // or culling off must turn it off again.
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
