// Windows bitmaps: what the reader returns is width x height RGB pixels, every
// byte of them there to be read.
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    RgbImage* image = dibDecode(data, size, &error);
    if (!image) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(image->width > 0 && image->height > 0 && image->data);
    size_t bytes = size_t(image->width) * size_t(image->height) * 3;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += image->data[i];   // the sanitizer sees a short buffer
    (void)sum;
    dibFreeImage(image);
    return 0;
}
