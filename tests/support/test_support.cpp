#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellon-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() { std::filesystem::current_path(previous_); }

void linkDataSet(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(buildDir()) / "base";
    fs::create_directory(fs::path(dir) / "base");
    for (const auto& entry : fs::directory_iterator(base))
        if (entry.path().extension() != ".inf")
            fs::create_symlink(entry.path(), fs::path(dir) / "base" / entry.path().filename());
}

std::string sourceDir() {
    const char* s = std::getenv("QUELLON_SOURCE_DIR");
    return s ? s : QUELLON_SOURCE_DIR_DEFAULT;
}

std::string buildDir() {
    const char* s = std::getenv("QUELLON_BUILD_DIR");
    return s ? s : QUELLON_BUILD_DIR_DEFAULT;
}
