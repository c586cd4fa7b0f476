// The cost of the race frame's overlays: the HUD (picture, dial, needle, bend
// arrow, panel, nitro bar and texts), the countdown and the checkpoint
// marker, drawn into the game's 800 x 600 window and finished with glFinish,
// so the software rasteriser's work is counted too. Run from anywhere: the
// data set is found in the build tree.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/window.h"
#include "frame_costs.h"
#include "gfx/texture.h"
#include "race/hud.h"
#include "race/player_driving.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_status.h"

namespace {

// A course with a left bend just ahead of the player's car, which runs at
// speed with a drift under way, so every part of the HUD is drawn.
void setUpRacingCar() {
    waypointCount = 3;
    waypoints[0].x = -60;
    waypoints[1].x = 10;
    waypoints[2].x = 10;
    waypoints[2].z = -60;
    RaceCar& car = raceCars[0];
    car.nextWaypoint = 1;
    car.rpm = 5200;
    car.nitro = 60;
    car.lapCount = 2;
    hudSpeed = 18;
    driftScore = 30;
    playerPlace = 2;
}

void BM_RaceOverlays(benchmark::State& state) {
    const std::filesystem::path previous = std::filesystem::current_path();
    if (!std::getenv("DISPLAY") || !bench::enterBuildTree() || !std::filesystem::is_directory("base")) {
        state.SkipWithError("needs an X display and the generated data set");
        std::filesystem::current_path(previous);
        return;
    }
    if (!openGameWindow("Quellon bench", 800, 600, 32, false, 24)) {
        state.SkipWithError("no game window");
        std::filesystem::current_path(previous);
        return;
    }
    loadTextureSlots();
    setUpRacingCar();
    timeFactor = 1.0f;
    gameState = 0;
    raceFinished = false;
    const bool countdown = state.range(0) == 1;
    const bool overlays = state.range(0) != 2;

    for (auto _ : state) {
        countdownActive = countdown;
        raceTimer = countdown ? 3.5f : 0.0f;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        if (overlays) {
            drawCheckpointMarker();
            drawRaceHud();
            if (countdown) drawCountdown();
        }
        glFinish();
    }
    closeGameWindow();
    std::filesystem::current_path(previous);
}
// 0: racing (bend arrow, marker, drift text); 1: during the countdown (a count
// image); 2: the clear and finish alone, what the frame cost without overlays.
BENCHMARK(BM_RaceOverlays)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}   // namespace
