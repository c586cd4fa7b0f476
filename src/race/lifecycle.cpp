// One race: loaded by startRace, advanced by stepRace once per race frame,
// torn down by endRace. Everything that lives for one race (the simulator
// with its bodies, the three map models, the race music stream and the map's
// street lights) is made here and released here.
#include "race/lifecycle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "audio/music_fade.h"
#include "audio/sound_source.h"
#include "gfx/model.h"
#include "gfx/render_targets.h"
#include "gfx/scene_models.h"
#include "platform/paths.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "race/camera.h"
#include "race/map_files.h"
#include "race/map_objects.h"
#include "race/pedestrians.h"
#include "race/race_car.h"
#include "race/waypoints.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

Simulator* raceSimulator = nullptr;
int32_t raceLapCount = 0;
RaceClock raceClock;
RaceClock lapClock;
RaceClock bestLap;
int32_t raceMusicTrack = 0;
bool newCarWonShown = false;

namespace {

// The simulated time of one race step per unit of time factor, in four kit steps.
constexpr float SECONDS_PER_TIME_UNIT = 0.028f;
constexpr int KIT_STEPS_PER_FRAME = 4;

Ms3dModel* loadMapModel(int mapNumber, const char* name) {
    Ms3dModel* model = new Ms3dModel();
    if (isMapNumber(mapNumber)) model->load(mapFile(mapNumber, name).c_str());
    return model;
}

// A computer car's model: 1 to 11, never one already on the grid.
int32_t drawComputerModel(const int32_t* taken, int takenCount) {
    for (;;) {
        int32_t m = gameRand() % lastCarIndex + 1;
        if (std::find(taken, taken + takenCount, m) == taken + takenCount) return m;
    }
}

}   // namespace

Simulator* createRaceSimulator() {
    SimulatorSizeInfo sizes;
    sizes.rigidBodiesCount = 80;
    sizes.animatedBodyCount = 1;
    sizes.rigidParticleCount = 0;
    sizes.overlapPairCount = 81 * 80 / 2;
    sizes.geometriesCount = 89;
    sizes.constraintsCount = 448;
    sizes.terrainTreeStartNodes = 200;
    Simulator* sim = Simulator::create(sizes, nullptr, makePhysVector3(0.0f, -8.0f, 0.0f));
    // Cars and terrain are frictionless: their grip is the tyre model's alone.
    for (int i = 0; i <= 4; ++i) sim->setMaterial(i, 0.0f, 0.1f);
    sim->setMaterial(7, 1.0f, 0.1f);
    sim->setMaterial(8, 0.5f, 0.1f);
    sim->setMaterial(9, 0.5f, 0.1f);
    return sim;
}

void buildTerrainMesh(Simulator* simulator) {
    std::vector<PhysVector3> vertices;
    std::vector<TerrainTriangle> triangles;
    if (mapCollisionModel) {
        const Ms3dModel& m = *mapCollisionModel;
        vertices.resize(size_t(std::max(m.vertexCount, 0)));
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i] = makePhysVector3(m.vertices[i].position[0], m.vertices[i].position[1],
                                          m.vertices[i].position[2]);
        triangles.resize(size_t(std::max(m.triangleCount, 0)));
        for (size_t i = 0; i < triangles.size(); ++i) {
            for (int k = 0; k < 3; ++k) triangles[i].indices[k] = m.triangles[i].vertexIndices[k];
            triangles[i].materialId = 0;
            triangles[i].userData = 0;
        }
    }
    TerrainMesh mesh;
    mesh.vertices = vertices.data();
    mesh.vertexCount = int32_t(vertices.size());
    mesh.triangles = triangles.data();
    mesh.triangleCount = int32_t(triangles.size());
    // The kit keeps its own copy; these arrays go when this returns.
    simulator->setTerrainMesh(mesh);
}

void setUpRace() {
    raceSimulator = createRaceSimulator();
    appendedValueCount = 0;

    PhysVector3 p = raceStartPoint(careerRewardPending ? selectedRace : quickRaceMap);
    int32_t models[RACE_CAR_COUNT];
    for (int i = 0; i < RACE_CAR_COUNT; ++i) {
        RaceCar& car = raceCars[i];
        // The car table has rows 0 to 11 only.
        models[i] = i == 0 ? std::clamp<int32_t>(selectedCar, 0, lastCarIndex) : drawComputerModel(models, i);
        car.modelIndex = models[i];
        car.carIndex = i;
        car.createBody(raceSimulator, p);
        p[2] += 4.5f;   // the grid runs along +z; the cars face +x
        if (car.body) car.startRotation = car.body->getRotation();
        car.aiTargetWaypoint = 0;
        car.waypointsPassed = 0;
        car.nextWaypoint = 0;
        car.lapCount = 0;
        car.engineForce = 0.0f;
        car.steering = 0.0f;
        // The looping sounds run silently from here on; driving sets their gains.
        if (soundOn) {
            engineSounds[i].play();
            engineSounds[i].setGain(0.0f);
            if (i == 0) {
                engineOffThrottleSound.play();
                engineOffThrottleSound.setGain(0.0f);
                skidSound.play();
                skidSound.setGain(0.0f);
                windSound.play();
                windSound.setGain(0.0f);
            }
        }
    }
    buildTerrainMesh(raceSimulator);
}

int32_t lapCountForMap(int mapNumber) {
    if (mapNumber >= 10) return 4;
    if (mapNumber >= 7) return 3;
    if (mapNumber >= 4) return 2;
    return 1;
}

void startRace(int mapNumber) {
    forgetPreparedRaceReflection();
    if (mapNumber >= 1 && mapNumber <= 24) mapVariant = (mapNumber - 1) % 4;
    if (musicOn) menuMusic.stopAndRewind();
    loadWaypoints(mapNumber);

    mapCollisionModel = loadMapModel(mapNumber, "map.ms3d");
    mapVisualModel = loadMapModel(mapNumber, "mapvisual.ms3d");
    mapVisualModel->loadMaterialTextures();
    mapLightModel = loadMapModel(mapNumber, "light.ms3d");
    mapLightModel->buildFlatTriangles();
    mapLightModel->buildLightList();   // the map's street lights replace the garage's

    setUpRace();

    raceMusicTrack = gameRand() % 4;
    raceMusic.open(gamePath(".\\base\\music\\" + std::to_string(raceMusicTrack + 1) + ".ogg"), true, true);
    if (musicOn) raceMusic.play();
    musicVolumeRamp = -1.5f;

    playerPlace = 4;
    raceLapCount = lapCountForMap(mapNumber);
    countdownActive = true;
    raceFinished = false;
    raceTimer = 0.0f;
    // The chase camera starts well ahead of the grid and swings in behind the player.
    cameraHeadingTarget = {1.0f, 0.0f};
    cameraHeading = {-5.5f, -1.0f};
    raceClock = RaceClock();
    lapClock = RaceClock();
    bestLap = RaceClock();
    newCarWonShown = false;
}

void advanceRaceClock(RaceClock& clock, float dt) {
    clock.hundredths += dt;
    if (clock.hundredths >= 100.0f) {
        clock.hundredths = 0.0f;   // the excess is dropped, not carried
        clock.seconds += 1;
    }
    if (clock.seconds >= 60) {
        clock.seconds = 0;
        clock.minutes += 1;
    }
}

void stepRace() {
    if (!raceSimulator) return;
    if (!countdownActive && !raceFinished) {
        advanceRaceClock(raceClock, timeFactor);
        advanceRaceClock(lapClock, timeFactor);
    }
    raceCars[0].updatePlayer(timeFactor);
    for (int i = 1; i < RACE_CAR_COUNT; ++i) raceCars[i].updateAi(timeFactor);
    for (RaceCar& car : raceCars)
        if (car.body) car.frontWheelAxis = frontWheelAxisFor(car.body->getTransform().rotation, car.steering);
    raceSimulator->advance(timeFactor * SECONDS_PER_TIME_UNIT, KIT_STEPS_PER_FRAME, nullptr);
}

void stopRaceSounds() {
    skidSound.stop();
    engineOffThrottleSound.stop();
    for (SoundEffect& e : engineSounds) e.stop();
    windSound.stop();
    nitroSound.stop();
}

void endRace() {
    forgetPreparedRaceReflection();
    stopRaceSounds();
    if (raceSimulator) Simulator::destroy(raceSimulator);
    raceSimulator = nullptr;
    // The bodies went with the simulator.
    for (RaceCar& car : raceCars) car.body = nullptr;
    forgetPropBodies();
    forgetPedestrianBodies();

    delete mapCollisionModel;
    delete mapVisualModel;
    delete mapLightModel;
    mapCollisionModel = mapVisualModel = mapLightModel = nullptr;

    if (musicOn) raceMusic.stopAndRewind();
    raceMusic.release();
    // A Restart sets the race state first and needs no menu music.
    if (gameState > 0 && musicOn) menuMusicPending = true;

    raceTimer = 0.0f;
    countdownActive = true;
    raceFinished = false;

    if (garageLightModel) {
        garageLightModel->buildFlatTriangles();
        garageLightModel->buildLightList();
    }
}
