#include "race/results.h"

// Shows the results, pays the rewards and returns to the menus after their time.
void showRaceResults() {}
