// The menu screens of every game state.
#pragma once

void drawMenuScreen();
