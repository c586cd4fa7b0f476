// Writes the data set's intro video: quellon_video <base folder>.
#include <cstdio>

#include "intro_film.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <base folder>\n", argv[0]);
        return 2;
    }
    if (!film::writeIntroVideo(argv[1])) {
        std::fprintf(stderr, "quellon_video: cannot write %s/video/intro.avi\n", argv[1]);
        return 1;
    }
    return 0;
}
