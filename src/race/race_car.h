// The building of a race car's body and the callback through which the
// physics kit hands each car its step.
#pragma once
#include <cstdint>
#include "platform/physics.h"
#include "state/race_cars.h"

// Every car body's controller runs this; it hands the step to the car.
class CarControllerCallback : public ControllerCallback {
public:
    void onController(Controller& controller) override;
};

extern CarControllerCallback carControllerCallback;

// The steered forward axis of the front wheels: the body's forward row turned
// by the steering angle about the up axis (positive turns toward -z, left).
PhysVector3 frontWheelAxisFor(const PhysMatrix3& rotation, float steering);

// A list the race set-up clears and nothing reads.
constexpr int APPENDED_VALUE_CAPACITY = 256;
extern int32_t appendedValues[APPENDED_VALUE_CAPACITY];
extern int32_t appendedValueCount;
void appendListValue(int32_t a, int32_t b, int32_t c, int32_t value);
