// The cost of one race step: four cars driving circles on a map-sized terrain
// (a gently rolling 1200 x 1200 grid of 20000 triangles).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/physics.h"
#include "race/lifecycle.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

struct RollingTerrain {
    std::vector<PhysVector3> vertices;
    std::vector<TerrainTriangle> triangles;

    // Lays (cells + 1) x (cells + 1) vertices, then two triangles for each cell. With half 600 and
    // 100 cells that is 10201 vertices 12 units apart and 20000 triangles.
    RollingTerrain(float cx, float cy, float cz, float half, int cells) {
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j) {
                float x = cx - half + 2 * half * i / cells, z = cz - half + 2 * half * j / cells;
                float y = cy + 0.6f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
                vertices.push_back(makePhysVector3(x, y, z));
            }
        // A row holds cells + 1 vertices, so this matches the order they were pushed in: with 100
        // cells, at(1, 0) is 101, the first vertex of the second row.
        auto at = [cells](int i, int j) { return i * (cells + 1) + j; };
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                TerrainTriangle a, b;
                // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and turn the
                // same way, so the two halves of a cell face the same side.
                a.indices[0] = at(i, j), a.indices[1] = at(i, j + 1), a.indices[2] = at(i + 1, j + 1);
                b.indices[0] = at(i, j), b.indices[1] = at(i + 1, j + 1), b.indices[2] = at(i + 1, j);
                a.materialId = b.materialId = 0;
                triangles.push_back(a);
                triangles.push_back(b);
            }
    }
    // The mesh points into the vectors without copying them, so it holds only while this object
    // lives and its vectors do not grow.
    TerrainMesh mesh() {
        TerrainMesh m;
        m.vertices = vertices.data();
        m.vertexCount = int32_t(vertices.size());
        m.triangles = triangles.data();
        m.triangleCount = int32_t(triangles.size());
        return m;
    }
};

void BM_StepRace(benchmark::State& state) {
    // An empty folder: startRace finds no map files, the terrain is laid here.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quellon_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);

    gameState = 0;
    soundOn = false;
    musicOn = false;
    careerRewardPending = true;
    selectedRace = 1;
    timeFactor = float(state.range(0));
    startRace(1);
    PhysVector3 start = raceStartPoint(1);
    // Centred under the start point: the waves reach 0.6 either way, so the ground lies 0.8 to 2.0
    // below the start height.
    RollingTerrain terrain(start[0], start[1] - 1.4f, start[2], 600.0f, 100);
    raceSimulator->setTerrainMesh(terrain.mesh());
    countdownActive = false;

    for (auto _ : state) {
        for (RaceCar& car : raceCars) {
            car.engineForce = 60.0f;
            car.steering = 0.25f;
        }
        stepRace();
    }
    state.counters["triangles"] = double(raceSimulator->terrainTriangleCount());
    endRace();
    // Leaves the temporary folder before deleting it, so the process keeps a working directory
    // that exists.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StepRace)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}   // namespace
