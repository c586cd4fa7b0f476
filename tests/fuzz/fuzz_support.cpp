#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string makeScratchDir() {
    // In TMPDIR, which scripts/fuzz sets to a folder of its own that it
    // removes after the run, also when a crash cut the target short.
    std::string pattern = (std::filesystem::temp_directory_path() / "quellon-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void removeScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(fuzzScratchDir(), ec);
}

}  // namespace

const std::string& fuzzScratchDir() {
    // Never destroyed, so that the removal at exit can still read it.
    static const std::string* dir = [] {
        auto* made = new std::string(makeScratchDir());
        std::atexit(removeScratchDir);
        return made;
    }();
    return *dir;
}

std::string writeFuzzInput(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path path = std::filesystem::path(fuzzScratchDir()) / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path.string();
}

void enterFuzzScratchDir() {
    if (chdir(fuzzScratchDir().c_str()) != 0) {
        std::perror("chdir");
        std::abort();
    }
}

void fuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}
