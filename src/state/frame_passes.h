// Marks between the passes of a frame. The frame benchmarks time the passes
// through them, and tests look at the picture at a pass; the game leaves the
// hook null, so a mark costs one test.
#pragma once

// When set, called after each pass of a race or menu frame with the pass's name.
extern void (*framePassDone)(const char* pass);

inline void markFramePass(const char* pass) {
    if (framePassDone) framePassDone(pass);
}
