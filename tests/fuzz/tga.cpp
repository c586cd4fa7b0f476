// TGA images: what the decoder accepts holds exactly the pixels its size says.
#include "fuzz_support.h"
#include "gfx/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TgaImage image;
    if (!decodeTga(data, size, image)) return 0;
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    FUZZ_CHECK(image.components == 3 || image.components == 4);
    FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height) * size_t(image.components));
    return 0;
}
