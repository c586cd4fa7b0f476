// The rigid-body kit the race runs on, as the game's own small interface over
// Bullet. Nothing outside src/platform sees Bullet. (The race-core work fills
// in the simulator, bodies, geometries, sensors and controllers.)
#pragma once

struct PhysVector3 {
    float n[4] = {0, 0, 0, 0};
    float& operator[](int i) { return n[i]; }
    float operator[](int i) const { return n[i]; }
};
