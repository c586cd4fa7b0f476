/*
 * Loads a body and a wheel model per car folder and draws each race car from them, wheels first
 * and body after. loadCarModels fills carModels and fillCarSpecs copies the rating table into the
 * shared carSpecs; both belong before the first drawRaceCars, which indexes the two arrays with a
 * car's modelIndex. Each part's matrix in the body frame goes with the body's own matrix to
 * drawLitModel, which captures the pair without the camera for the lights and then draws it under
 * the camera.
 */
#include "race/car_models.h"

#include <GL/gl.h>

#include <cstdio>

#include "gfx/gl_ext.h"
#include "gfx/lights.h"
#include "gfx/model.h"
#include "gfx/render_targets.h"
#include "gfx/shaders.h"
#include "race/race_car.h"

CarModelPair carModels[CAR_MODEL_COUNT];

namespace {

// Radians to degrees for the drawn steering angle, as the game has always turned its wheels.
constexpr float STEERING_DEGREES = 57.324f;
constexpr float BODY_LIFT = 0.15f;

// The values are positional, so they must follow the field order of CarSpec, and row k goes with
// the models from folder k + 1.
const CarSpec carTable[CAR_MODEL_COUNT] = {
    {0.50f, 0.52f, 0.53f, -1.28f, -0.07f, -0.87f, -0.05f, 0.00f, -3.44f, 0.63f, -0.30f},
    {0.52f, 0.54f, 0.55f, -1.36f, -0.05f, -1.25f, -0.05f, 0.05f, -2.44f, 0.71f, -0.30f},
    {0.53f, 0.55f, 0.53f, -1.04f, -0.12f, -1.09f, -0.08f, 0.04f, -2.30f, 0.73f, -0.43f},
    {0.55f, 0.52f, 0.55f, -0.72f, 0.15f, -0.86f, 0.16f, 0.03f, -3.56f, 0.70f, -0.33f},
    {0.54f, 0.57f, 0.54f, -1.25f, 0.10f, -0.80f, 0.15f, 0.00f, -3.40f, 0.64f, -0.36f},
    {0.56f, 0.54f, 0.58f, -1.21f, -0.05f, -0.92f, -0.03f, 0.00f, -2.64f, 0.68f, -0.25f},
    {0.57f, 0.55f, 0.60f, -1.25f, -0.03f, -0.98f, -0.01f, 0.10f, -2.74f, 0.66f, -0.32f},
    {0.59f, 0.60f, 0.58f, -0.77f, 0.15f, -0.87f, 0.16f, 0.02f, -3.57f, 0.76f, -0.31f},
    {0.62f, 0.58f, 0.64f, -1.43f, -0.04f, -1.07f, -0.03f, -0.04f, -2.81f, 0.75f, -0.25f},
    {0.63f, 0.60f, 0.63f, -0.76f, 0.08f, -1.08f, 0.10f, 0.03f, -2.98f, 0.71f, -0.20f},
    {0.67f, 0.64f, 0.63f, -1.26f, -0.15f, -1.01f, -0.16f, -0.05f, -2.68f, 0.54f, -0.50f},
    {0.66f, 0.67f, 0.68f, -0.70f, 0.18f, -0.79f, 0.18f, 0.06f, -3.70f, 0.70f, -0.27f},
};

Ms3dModel* loadModel(const char* path) {
    Ms3dModel* model = new Ms3dModel();
    model->load(path);
    model->loadMaterialTextures();
    return model;
}

Matrix4 translation(float x, float y, float z) {
    Matrix4 t;
    t.setTranslation(Vector3(x, y, z));
    return t;
}

Matrix4 rotationX(float degrees) { return Matrix4().setRotationX(degrees); }
Matrix4 rotationY(float degrees) { return Matrix4().setRotationY(degrees); }
Matrix4 rotationZ(float degrees) { return Matrix4().setRotationZ(degrees); }

}  // namespace

// One lit model under the body: the light values are taken in the model's own
// space, then it is drawn in the camera's. Without the Light program bound (the
// depth-only pass) there are no light values to send.
void drawLitModel(Ms3dModel* model, const Matrix4& bodyMatrix, const Matrix4& local, bool whiteAfterLights) {
    if (lightProgramBound()) {
        glPushMatrix();
        // Starting from the identity leaves the camera out, so capturedModelview holds body times
        // local alone; the pop below brings the camera's matrix back for drawing.
        glLoadIdentity();
        glMultMatrixf(bodyMatrix.m);
        glMultMatrixf(local.m);
        glGetFloatv(GL_MODELVIEW_MATRIX, capturedModelview);
        prepareLightUniforms();
        glPopMatrix();
    }
    // The colour is GL state that outlives this call; drawRaceCars asks for white on each car's
    // first wheel only.
    if (whiteAfterLights) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    glPushMatrix();
    glMultMatrixf(bodyMatrix.m);
    glMultMatrixf(local.m);
    uploadLightUniforms();
    if (model) model->draw(false);
    glPopMatrix();
}

// The body shows the reflection texture on unit 1 while it is drawn, and only then.
void setBodyReflection(bool on) {
    if (ext::glActiveTextureARB) {
        ext::glActiveTextureARB(GL_TEXTURE1_ARB);
        if (on) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, reflectionTexture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        // Unit 0 has to be active again on leaving, or the enable below and later texture binds
        // would act on unit 1.
        ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glEnable(GL_TEXTURE_2D);
    if (lightProgramBound()) ext::glUniform1fARB(lightUniforms.refInt, on ? 1.0f : 0.0f);
}

void loadCarModels() {
    char path[64];
    for (int folder = 1; folder <= CAR_MODEL_COUNT; ++folder) {
        std::snprintf(path, sizeof path, "base/cars/%d/car.ms3d", folder);
        carModels[folder - 1].body = loadModel(path);
        std::snprintf(path, sizeof path, "base/cars/%d/wheel.ms3d", folder);
        carModels[folder - 1].wheel = loadModel(path);
    }
}

void fillCarSpecs() {
    for (int i = 0; i < CAR_MODEL_COUNT; ++i) carSpecs[i] = carTable[i];
}

Matrix4 wheelMatrix(const RaceCar& car, const CarSpec& carSpec, int wheel) {
    // RaceCar::applyPhysics keeps the compression within 0.7 to 0.9, and a sensor line reaching
    // deeper into the ground gives the smaller value. With wheelY at 0 the height is therefore
    // -0.25 for a wheel pushed fully up and -0.45 for a hanging one.
    const float height = 0.45f - car.wheelCompression[wheel] + carSpec.wheelY;
    const float frontX = 3.0f + carSpec.frontWheelX;
    const float rearX = -3.0f - carSpec.rearWheelX;
    const float steer = car.steering * STEERING_DEGREES;
    // The spin is kept in degrees already.
    const float spin = car.wheelSpin[wheel];
    switch (wheel) {
        case 0: return translation(frontX, height, 1.0f + carSpec.frontWheelZ) * rotationY(steer) * rotationZ(spin);
        case 1:
            // The rightmost matrix acts first: the half turn about x faces the model to -z, then
            // it is spun, steered and placed. Turning before the spin keeps both sides rolling the
            // same way.
            return translation(frontX, height, -1.0f - carSpec.frontWheelZ) * rotationY(steer) * rotationZ(spin) *
                   rotationX(-180.0f);
        case 2: return translation(rearX, height, 1.0f + carSpec.rearWheelZ) * rotationZ(spin);
        default: return translation(rearX, height, -1.0f - carSpec.rearWheelZ) * rotationZ(spin) * rotationX(-180.0f);
    }
}

void drawRaceCars() {
    static const int wheelOrder[4] = {2, 3, 0, 1};
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        const RaceCar& car = raceCars[i];
        // The index is checked before it reaches carSpecs and carModels; a car without a body has
        // no transform to draw from.
        if (!car.body || car.modelIndex < 0 || car.modelIndex >= CAR_MODEL_COUNT) continue;
        const CarSpec& carSpec = carSpecs[car.modelIndex];
        const CarModelPair& models = carModels[car.modelIndex];

        const Matrix4 body = carBodyMatrix(car.body->getTransform());
        for (int k = 0; k < 4; ++k) drawLitModel(models.wheel, body, wheelMatrix(car, carSpec, wheelOrder[k]), k == 0);

        setBodyReflection(true);
        drawLitModel(models.body, body, translation(0.0f, BODY_LIFT, 0.0f), false);
        setBodyReflection(false);
    }
}
