#include "platform/byte_reader.h"

#include <cstdio>

#include <sys/stat.h>

bool readWholeFile(const char* path, std::vector<uint8_t>& contents) {
    contents.clear();
    if (!path) return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    // A directory opens too, and its seek end is no length: only regular files count.
    struct stat info;
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    ok = ok && std::fseek(file, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        contents.resize(size_t(length));
        ok = length == 0 || std::fread(contents.data(), 1, contents.size(), file) == contents.size();
    }
    std::fclose(file);
    if (!ok) contents.clear();
    return ok;
}
