// Writes the default data set: quellon_assets <base folder>.
// The parts run on threads of their own; each one seeds its own generators,
// so the bytes are the same on every run whatever the scheduling.
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "assets.h"
#include "common/image_write.h"

namespace art {

// The extension picks the format: a .tga name gets the requested channels, any other name is
// written as BMP with 3. The seed for toImage depends on the name alone, so tex06.bmp gets
// hash32(8905) on every run.
bool saveTexture(const std::string& base, const std::string& name, const Canvas& canvas, int channels) {
    const std::string path = base + "/textures/" + name;
    // The length test comes first because substr would throw on a name shorter than four
    // characters.
    const bool tga = name.size() > 4 && name.substr(name.size() - 4) == ".tga";
    gen::Image img = canvas.toImage(tga ? channels : 3, hash32(uint32_t(name.size()) * 977u + uint32_t(name.back())));
    bool ok = tga ? gen::writeTga(path, img) : gen::writeBmp(path, img);
    if (!ok) std::fprintf(stderr, "quellon_assets: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace art

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage; 1 is kept for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <base folder>\n", argv[0]);
        return 2;
    }
    // The tasks hold this string by reference, so it has to outlive the workers; the joins below
    // ensure that.
    const std::string base = argv[1];
    using Task = std::function<bool()>;
    std::vector<Task> tasks = {
        [&] { return art::writeMusicTrack(base, 0); },
        [&] { return art::writeMusicTrack(base, 1); },
        [&] { return art::writeMusicTrack(base, 2); },
        [&] { return art::writeMusicTrack(base, 3); },
        [&] { return art::writeMusicTrack(base, 4); },
        [&] { return art::writeTitleScreen(base); },
        [&] { return art::writeLoadingScreen(base); },
        [&] { return art::writeSkyTextures(base); },
        [&] { return art::writeCityMapTextures(base); },
        [&] { return art::writeMenuTextures(base); },
        [&] { return art::writeHudTextures(base); },
        [&] { return art::writeFontTexture(base); },
        [&] { return art::writeParticleTextures(base); },
        [&] { return art::writeMaterialTextures(base); },
        [&] { return art::writeSoundEffects(base); },
        [&] { return art::writeEffectFiles(base) && art::writeStaticPage(base); },
    };
    // The shared index hands out the work: the atomic increment gives each task to exactly one
    // worker.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    // hardware_concurrency may return 0, hence the lower bound of one; more workers than tasks
    // would have nothing to do.
    unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), unsigned(tasks.size())));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < tasks.size();) {
                // An exception leaving a thread function would end the whole program, so it is
                // turned into a failed result and the worker goes on.
                try {
                    if (!tasks[i]()) ok = false;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "quellon_assets: %s\n", e.what());
                    ok = false;
                }
            }
        });
    // All workers have to finish before ok is read, and destroying a thread that was not joined
    // would terminate the program.
    for (auto& t : pool) t.join();
    return ok ? 0 : 1;
}
