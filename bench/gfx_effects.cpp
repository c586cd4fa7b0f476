// The cost of the effects the game can switch on, drawn on the GL at hand
// (llvmpipe under Xvfb): a car's shadow volume, the lens flare with its depth
// samples, and one frame of the intro video. Run from the build tree, which
// holds base/.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

#include "gfx/intro_video.h"
#include "gfx/lens_flare.h"
#include "gfx/model.h"
#include "gfx/shadows.h"
#include "platform/platform.h"

namespace {

bool openWindow() {
    static bool ready = [] {
        PixelFormatRequest format;
        return platformRegisterWindowClass() && platformCreateWindow("bench", 800, 600, false, format) &&
               platformCreateGLContext() && platformMakeCurrent(true);
    }();
    return ready;
}

void raceView() {
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(80.0, 800.0 / 600.0, 0.1, 15000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(-8, 4, 6, 0, 0, 0, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void BM_CarShadowVolume(benchmark::State& state) {
    if (!openWindow()) return state.SkipWithError("no GL window");
    Ms3dModel car;
    if (!car.load("base/cars/1/car.ms3d")) return state.SkipWithError("no generated car model");
    auto shadow = std::make_unique<ShadowObject>();
    buildShadowObject(car, *shadow);
    connectShadowObject(*shadow);
    const float sun[4] = {50, 320, 0, 1};
    raceView();
    for (auto _ : state) {
        castShadowVolume(*shadow, sun);
        glFinish();
    }
    state.counters["faces"] = double(shadow->faceCount);
}
BENCHMARK(BM_CarShadowVolume)->Unit(benchmark::kMillisecond);

void BM_LensFlare(benchmark::State& state) {
    if (!openWindow()) return state.SkipWithError("no GL window");
    raceView();
    glLoadIdentity();
    gluLookAt(0, 0, 0, 50, 320, 0, 0, 0, 1);   // facing the sun
    for (auto _ : state) {
        drawLensFlare();
        glFinish();
    }
}
BENCHMARK(BM_LensFlare)->Unit(benchmark::kMillisecond);

void BM_IntroVideoFrame(benchmark::State& state) {
    if (!openWindow()) return state.SkipWithError("no GL window");
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    initIntroVideo();
    if (!videoReady) return state.SkipWithError("no intro video");
    for (auto _ : state) {
        updateIntroVideo(videoMsPerFrame);
        drawIntroVideo();
        glFinish();
    }
    shutdownIntroVideo();
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_IntroVideoFrame)->Unit(benchmark::kMillisecond);

}  // namespace
