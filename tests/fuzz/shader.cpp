// Shader sources: the whole file comes back as one NUL-terminated text.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "gfx/shaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzzScratchDir() + "/shader.glsl";
    writeFuzzInput("shader.glsl", data, size);
    char* text = readShaderSource(path.c_str());
    FUZZ_CHECK(text);
    FUZZ_CHECK(text[size] == '\0' && (size == 0 || std::memcmp(text, data, size) == 0));
    std::free(text);
    return 0;
}
