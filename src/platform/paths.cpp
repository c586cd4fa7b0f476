/*
 * Turns the backslashes in a file name into forward slashes.
 */
#include "platform/paths.h"

#include <algorithm>

std::string gamePath(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
