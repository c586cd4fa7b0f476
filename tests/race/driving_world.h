// A small race world built in memory for the headless driving tests: flat
// ground, optional walls, a ring of waypoints and the cars on a grid, run
// through the real physics and the real race step.
#pragma once
#include <vector>

#include "platform/physics.h"

// A vertical wall standing on the ground from (x0, z0) to (x1, z1).
struct TestWall {
    float x0, z0, x1, z1, height;
};

// Gives the game's state the values of a freshly started program.
void resetDrivingState();
// raceSimulator with the race's materials and ground at y = 0 over
// [-halfSize, halfSize] in x and z, plus the walls.
void buildFlatWorld(float halfSize, const std::vector<TestWall>& walls = {});
// Car i at p facing +x with the given model, as the race set-up places it.
void placeCar(int i, const PhysVector3& p, int model);
// The course: waypoints in order, at most the table's capacity.
void setCourse(const std::vector<PhysVector3>& points);
// A closed course round a rectangle, counter-clockwise seen from above
// starting at (x0, z0) toward +x, a point every spacing units.
std::vector<PhysVector3> rectangleCourse(float x0, float z0, float x1, float z1, float spacing);
// Race frames' driving part at a fixed time factor: the place table as the HUD
// sorts it, then the race step.
void runRaceFrames(int frames, float timeFactorValue = 1.0f);
// Frees the world; the cars forget their bodies.
void destroyWorld();

float carSpeed(int i);
PhysVector3 carPosition(int i);
PhysVector3 carForward(int i);

// Keys for the player's car as a person would choose them each frame: steer
// toward the next waypoint, lift and brake for sharp bends, nitro on the
// straights, and back out when stuck against something.
class ScriptedPlayer {
public:
    void chooseKeys();

private:
    int slowFrames_ = 0;
    int reverseFrames_ = 0;
};

// What a finished race looked like to the tests.
struct RaceOutcome {
    bool finished = false;
    int frames = 0;
    int placeAtFinish = 0;
    int carsAheadAtFinish = 0;       // computer cars with more waypoints when the player finished
    int carsLevelAtFinish = 0;       // computer cars with as many
};
// Runs race frames with the scripted player until the race finishes or the
// frame limit passes.
RaceOutcome driveScriptedRace(int frameLimit, float timeFactorValue);
