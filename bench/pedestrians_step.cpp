// What the pedestrians would cost a race step if the game started them: the
// race's world with four cars on flat ground and 0 or 8 pedestrians walking
// toward the player's car, each one's update and the kit's step.
#include <benchmark/benchmark.h>

#include "platform/physics.h"
#include "race/lifecycle.h"
#include "race/pedestrians.h"
#include "state/frame_clock.h"
#include "state/race_cars.h"

namespace {

void BM_PedestriansStep(benchmark::State& state) {
    raceSimulator = createRaceSimulator();
    PhysVector3 corners[4] = {makePhysVector3(-500, 0, -500), makePhysVector3(-500, 0, 500),
                              makePhysVector3(500, 0, 500), makePhysVector3(500, 0, -500)};
    TerrainTriangle triangles[2];
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) triangles[t].indices[k] = order[t][k];
    TerrainMesh ground{corners, 4, triangles, 2};
    raceSimulator->setTerrainMesh(ground);
    for (int i = 0; i < RACE_CAR_COUNT; ++i) raceCars[i].createBody(raceSimulator, makePhysVector3(30, 0.9f, 4.5f * i));
    const int count = int(state.range(0));
    for (int k = 0; k < count; ++k) pedestrians[k].build(makePhysVector3(-10.0f + 3.0f * k, 1.9f, -15));
    timeFactor = 1.0f;

    for (auto _ : state) {
        for (int k = 0; k < count; ++k) pedestrians[k].update();
        raceSimulator->advance(0.028f, 4);
    }
    for (int k = 0; k < count; ++k) pedestrians[k].destroy();
    Simulator::destroy(raceSimulator);
    raceSimulator = nullptr;
    for (RaceCar& car : raceCars) car.body = nullptr;
}
BENCHMARK(BM_PedestriansStep)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}   // namespace
