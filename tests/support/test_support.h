// Shared helpers for the tests: temporary folders and paths into the trees.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh empty folder under the system temp folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes dir the working directory for the life of the object.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& dir);
    ~ScopedWorkingDir();

private:
    std::string previous_;
};

// Makes dir/base/ a folder of links to everything in the generated data set
// but its .inf files, so that the career and the settings a test saves land
// in dir and never in the build tree.
void linkDataSet(const std::string& dir);

std::string sourceDir();   // the project's source tree
std::string buildDir();    // the build tree (holds base/)

// Writes the bytes to path, making its folders; a test failure when it cannot.
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// The file's bytes; none for a missing file.
std::vector<uint8_t> readFileBytes(const std::string& path);
// The same bytes in a string, for comparing and cutting whole files.
std::string readFileText(const std::string& path);
// The values as little-endian 32-bit integers, as the game's files hold them.
std::vector<uint8_t> int32Bytes(const std::vector<int32_t>& values);
// The file as little-endian 32-bit integers (a short last value is dropped).
std::vector<int32_t> readInt32s(const std::string& path);
