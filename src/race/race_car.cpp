// The building of a race car's body.
#include "race/race_car.h"

#include <cmath>

CarControllerCallback carControllerCallback;

int32_t appendedValues[APPENDED_VALUE_CAPACITY];
int32_t appendedValueCount = 0;

void appendListValue(int32_t a, int32_t b, int32_t c, int32_t value) {
    if (appendedValueCount < 0 || appendedValueCount >= APPENDED_VALUE_CAPACITY) return;
    appendedValues[appendedValueCount++] = value;
}

// With perpendicular unit rows the result keeps unit length. Steering 0 gives the forward row
// itself; 0.7 gives about 0.76 of row 0 minus 0.64 of row 2.
PhysVector3 frontWheelAxisFor(const PhysMatrix3& rotation, float steering) {
    PhysVector3 a, b;
    scaleVector(a, rotation.row(0), std::cos(steering));
    scaleVector(b, rotation.row(2), std::sin(steering));
    subtractVectors(a, a, b);
    return a;
}

void RaceCar::createBody(Simulator* simulator, const PhysVector3 position) {
    RigidBody* b = simulator->createRigidBody();
    // Without a body the car is left as it was: neither body nor nitro is written.
    if (!b) return;
    b->setCollideWithinSet(true);

    PhysTransform t;
    t.setIdentity();
    Geometry* chassis = b->addGeometry();
    const PhysVector3 chassisSize = makePhysVector3(6.0f, 1.0f, 2.6f);
    chassis->setBoxSizeFromVector(chassisSize);
    t.position.set(0.0f, 0.3f, 0.0f);
    chassis->setTransform(t);

    Geometry* cabin = b->addGeometry();
    const PhysVector3 cabinSize = makePhysVector3(2.5f, 0.6f, 2.6f);
    cabin->setBoxSizeFromVector(cabinSize);
    // The same transform is reused with only its position changed, so the cabin keeps the identity
    // rotation.
    t.position.set(-0.6f, 1.1f, 0.0f);
    cabin->setTransform(t);

    // One downward sensor line per wheel, added in the order of wheelOffsets.
    for (int i = 0; i < 4; ++i) b->addSensor()->setLine(wheelOffsets[i], makePhysVector3(0.0f, -1.0f, 0.0f));

    b->addController(&carControllerCallback, 0);
    b->updateBoundingBox();
    // The cabin alone sets the inertia, the same on all three axes.
    b->setInertiaTensor(boxInertiaTensorFromVector(cabinSize, 100.0f));
    b->setMass(100.0f);
    // onController finds the car through this pointer, so the RaceCar must stay at its address
    // while the body is in use.
    b->setUserData(this);

    body = b;
    body->setPosition(position);
    nitro = 100.0f;
}

void CarControllerCallback::onController(Controller& controller) {
    RigidBody* b = controller.getRigidBody();
    if (!b) return;
    RaceCar* car = static_cast<RaceCar*>(b->getUserData());
    if (car) car->applyPhysics(controller);
}
