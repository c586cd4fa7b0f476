#include "frontend/garage_background.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx/draw_shortcuts.h"
#include "gfx/lean_programs.h"
#include "gfx/lights.h"
#include "gfx/model.h"
#include "gfx/render_targets.h"
#include "gfx/scene_models.h"
#include "gfx/shaders.h"
#include "gfx/vecmath.h"
#include "race/car_models.h"
#include "state/camera_state.h"
#include "state/car_table.h"
#include "state/frame_passes.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

// Where wheel 1 to 4 of the garage car stands in its body frame; the two on
// the -z side are turned half round about x to show their outer face.
Matrix4 garageWheelMatrix(const CarSpec& car, int wheel) {
    const bool front = wheel >= 2;
    const bool farSide = wheel % 2 == 1;
    const float x = front ? 3.0f + car.frontWheelX : -3.0f - car.rearWheelX;
    const float z = 1.0f + (front ? car.frontWheelZ : car.rearWheelZ);
    Matrix4 placed;
    placed.setTranslation(Vector3(x, -0.48f + car.wheelY, farSide ? -z : z));
    if (!farSide) return placed;
    return placed * Matrix4().setRotationX(-180.0f);
}

// Garage, body and wheels turn together; each takes its light values in its
// own space. The garage's faces are large ones that fill the screen: its
// lighting takes what is the same over a face from the vertex program. The
// car's faces are small next to the lamps' pools of light, and about ten
// pixels across on screen: its diffuse light comes whole from the vertices.
void drawGarageAndCar(float tilt, float turn) {
    const int car = std::clamp(selectedCar, 0, CAR_MODEL_COUNT - 1);
    const CarModelPair& models = carModels[car];
    const Matrix4 identity;
    glPushMatrix();
    glTranslatef(cameraPosition[0], cameraPosition[1], cameraPosition[2]);
    glRotatef(tilt, 1, 0, 0);
    glRotatef(turn, 0, 1, 0);
    setLeanFaceTerms(LeanFaceTerms::All);
    drawLitModel(garageModel, identity, identity, false);
    setLeanFaceTerms(LeanFaceTerms::DiffuseAtVertices);
    setBodyReflection(true);
    drawLitModel(models.body, identity, identity, false);
    setBodyReflection(false);
    for (int wheel = 0; wheel < 4; ++wheel)
        drawLitModel(models.wheel, identity, garageWheelMatrix(carSpecs[car], wheel), false);
    glPopMatrix();
}

}  // namespace

void drawGarageBackground() {
    // The light choice and the reflection look from here.
    cameraDirection.set(0.0f, 0.0f, -1.0f);
    cameraPosition.set(0.0f, -0.5f, -9.5f);
    // The car rocks between 0 and 10 degrees and turns 0.7 degrees per unit of the clock.
    const float tilt = 5.0f + 5.0f * std::sin(0.017f * menuClock);
    const float turn = 0.7f * (menuClock + 265.0f);

    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    // In its reflection too the garage's faces are large ones: their lighting
    // takes the face terms from the vertex program, as on screen.
    setLeanFaceTerms(LeanFaceTerms::All);
    const bool windowLeftAsItWas = renderReflection(false);
    markFramePass("garage reflection");
    if (windowLeftAsItWas && garageClearsAfterReflection()) clearWindow(true);

    useProgram(lightProgram);
    selectShaderLights();
    setPlainMaterialUniforms(0.0f);

    // The depths first, so that the lit drawing shades only what stays on
    // screen; the same drawing keeps every depth as it was.
    if (depthPrePass()) {
        beginDepthOnly();
        drawGarageAndCar(tilt, turn);
        endDepthOnly();
        markFramePass("garage depth pre-pass");
    }
    drawGarageAndCar(tilt, turn);
    markFramePass("garage");
    setLeanFaceTerms(LeanFaceTerms::None);

    useProgram(0);
    glColor4f(1, 1, 1, 1);
    copyScreenAndRunGlowPasses();
    markFramePass("screen copy and post passes");
}
