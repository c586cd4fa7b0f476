#include "frontend/new_career.h"

#include "state/race_selection.h"
#include "state/settings.h"

void startNewCareer() {
    selectedCar = 0;
    career.carOwned[0] = true;
    for (int car = 1; car < CAR_SLOTS; ++car) career.carOwned[car] = false;
    for (auto& packages : career.tuningInstalled)
        for (int32_t& installed : packages) installed = 0;
    // Only the best places go: the slots' flags stay as they were read.
    for (RaceResultSlot& slot : career.raceResults) slot.bestPlace = 0;
    career.racesUnlocked = 1;
    selectedRace = 1;
    career.careerScore = 0;
    career.careerMoney = 250;
    // At once, so the new career survives an end without a normal shutdown.
    saveCareer();
}
