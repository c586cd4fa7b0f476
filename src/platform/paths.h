// Data file names are written with backslashes in places (".\base\menu.inf");
// files are opened with forward slashes.
#pragma once
#include <string>

std::string gamePath(const std::string& name);
