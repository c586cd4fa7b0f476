/*
 * Gives tests a private folder to work in and moves whole files between disk and byte vectors.
 * TempDir and ScopedWorkingDir undo their work in their destructors, so a working-directory guard
 * inside a temporary folder must be destroyed first. int32Bytes() and readInt32s() are each
 * other's inverse for whole values.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "platform/byte_writer.h"

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellon-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() { std::filesystem::current_path(previous_); }

void linkDataSet(const std::string& dir) {
    namespace fs = std::filesystem;
    // The build must already have filled this folder, since iterating a missing one throws.
    const fs::path base = fs::path(buildDir()) / "base";
    fs::create_directory(fs::path(dir) / "base");
    for (const auto& entry : fs::directory_iterator(base))
        if (entry.path().extension() != ".inf")
            fs::create_symlink(entry.path(), fs::path(dir) / "base" / entry.path().filename());
}

std::string sourceDir() {
    // The environment variable overrides the path compiled in.
    const char* s = std::getenv("QUELLON_SOURCE_DIR");
    return s ? s : QUELLON_SOURCE_DIR_DEFAULT;
}

std::string buildDir() {
    const char* s = std::getenv("QUELLON_BUILD_DIR");
    return s ? s : QUELLON_BUILD_DIR_DEFAULT;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size()) << path;
    }
    std::fclose(f);
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::vector<uint8_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

std::string readFileText(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> int32Bytes(const std::vector<int32_t>& values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) appendI32(out, v);
    return out;
}

std::vector<int32_t> readInt32s(const std::string& path) {
    std::vector<uint8_t> b = readFileBytes(path);
    std::vector<int32_t> out;
    for (size_t i = 0; i + 4 <= b.size(); i += 4) {
        // Widening to unsigned first keeps the shift by 24 defined for bytes of 0x80 and above. FD
        // FF FF FF gives -3.
        uint32_t v = uint32_t(b[i]) | (uint32_t(b[i + 1]) << 8) | (uint32_t(b[i + 2]) << 16) | (uint32_t(b[i + 3]) << 24);
        out.push_back(int32_t(v));
    }
    return out;
}
