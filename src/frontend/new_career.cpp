#include "frontend/new_career.h"

#include <ctime>

#include "platform/random.h"

// Re-randomises the menu offsets and reseeds the random generator.
void randomizeMenuOffsets() { gameSrand(uint32_t(std::time(nullptr))); }
// Clears the menu's hover flags and re-randomises the menu offsets.
void resetMenuState() { randomizeMenuOffsets(); }
