// A new career and the menu reset.
#pragma once

void randomizeMenuOffsets();
void resetMenuState();
