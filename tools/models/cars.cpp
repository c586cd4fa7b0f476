/*
 * Holds the table of wheel and exhaust positions, turns its rows into points in body-model
 * coordinates, and builds a car's two models. The body and the wheel are made from one CarShape,
 * so arches, wheel wells and tyre width agree.
 */
#include "cars.h"

#include "car_body.h"
#include "car_design.h"
#include "car_wheel.h"

namespace models {

// Wheel x and z are offsets from 3 and 1, so a negative value draws the wheel toward the middle.
// The exhaust columns run x, z, y. Rows share their index with kDesigns.
const CarTableRow kCarTable[kCarCount] = {
    {-1.28f, -0.07f, -0.87f, -0.05f, 0.00f, -3.44f, 0.63f, -0.30f},
    {-1.36f, -0.05f, -1.25f, -0.05f, 0.05f, -2.44f, 0.71f, -0.30f},
    {-1.04f, -0.12f, -1.09f, -0.08f, 0.04f, -2.30f, 0.73f, -0.43f},
    {-0.72f, 0.15f, -0.86f, 0.16f, 0.03f, -3.56f, 0.70f, -0.33f},
    {-1.25f, 0.10f, -0.80f, 0.15f, 0.00f, -3.40f, 0.64f, -0.36f},
    {-1.21f, -0.05f, -0.92f, -0.03f, 0.00f, -2.64f, 0.68f, -0.25f},
    {-1.25f, -0.03f, -0.98f, -0.01f, 0.10f, -2.74f, 0.66f, -0.32f},
    {-0.77f, 0.15f, -0.87f, 0.16f, 0.02f, -3.57f, 0.76f, -0.31f},
    {-1.43f, -0.04f, -1.07f, -0.03f, -0.04f, -2.81f, 0.75f, -0.25f},
    {-0.76f, 0.08f, -1.08f, 0.10f, 0.03f, -2.98f, 0.71f, -0.20f},
    {-1.26f, -0.15f, -1.01f, -0.16f, -0.05f, -2.68f, 0.54f, -0.50f},
    {-0.70f, 0.18f, -0.79f, 0.18f, 0.06f, -3.70f, 0.70f, -0.27f},
};

Vec3 raceWheelCentre(int car, int wheel, float compression) {
    const CarTableRow& c = kCarTable[car];
    bool front = wheel < 2;
    float side = (wheel % 2 == 0) ? 1.0f : -1.0f;
    float x = front ? 3.0f + c.frontWheelX : -3.0f - c.rearWheelX;
    float z = side * (1.0f + (front ? c.frontWheelZ : c.rearWheelZ));
    // At compression 0.80 the result is -0.50 + wheelY, the height CarShape cuts the arches for.
    float h = 0.45f - compression + c.wheelY;
    return {x, h - kBodyDrawLift, z};
}

Vec3 garageWheelCentre(int car, int wheel) {
    const CarTableRow& c = kCarTable[car];
    bool front = wheel < 2;
    float side = (wheel % 2 == 0) ? 1.0f : -1.0f;
    float x = front ? 3.0f + c.frontWheelX : -3.0f - c.rearWheelX;
    float z = side * (1.0f + (front ? c.frontWheelZ : c.rearWheelZ));
    // The fixed height equals the race's at a compression of 0.78.
    return {x, -0.48f + c.wheelY, z};
}

Vec3 exhaustTip(int car, float side) {
    const CarTableRow& c = kCarTable[car];
    return {c.exhaustX, c.exhaustY - kBodyDrawLift, side * c.exhaustZ};
}

CarModels buildCar(int car, TextureStore& textures) {
    const CarShape shape(car);
    // Folders count from 1, cars from 0.
    const std::string folder = "base/cars/" + std::to_string(car + 1) + "/";
    CarModels out;
    out.body = buildCarBody(shape, folder, textures);
    out.wheel = buildCarWheel(car, shape.d, folder, textures);
    out.tyreHalfWidth = shape.d.tyreHalfWidth;
    return out;
}

}  // namespace models
