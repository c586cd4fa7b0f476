/*
 * Defines the pass hook, null so that marks do nothing until it is set.
 */
#include "state/frame_passes.h"

void (*framePassDone)(const char* pass) = nullptr;
