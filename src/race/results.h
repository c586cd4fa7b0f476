// The race results and the career rewards.
#pragma once

void showRaceResults();
