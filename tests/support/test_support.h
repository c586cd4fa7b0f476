// Shared helpers for the tests: temporary folders and paths into the trees.
#pragma once
#include <string>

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
