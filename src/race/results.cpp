#include "race/results.h"

#include "audio/game_sounds.h"
#include "gfx/text.h"
#include "race/hud.h"
#include "race/lifecycle.h"
#include "state/frame_clock.h"
#include "state/game_state.h"
#include "state/menu_state.h"
#include "state/race_selection.h"
#include "state/settings.h"

namespace {

constexpr int MAX_UNLOCKED_RACES = 15;
constexpr int LAST_CAR_WITH_A_FLAG = 16;   // flags 12 to 16 are earned and stored but are no cars
constexpr int LAST_REAL_CAR = 11;
constexpr float REWARD_TIME = 1.0f;
constexpr float RESULTS_TIME = 10.0f;

}  // namespace

void leaveRace(bool selectNewestRace) {
    if (careerMode) {
        gameState = 2;   // the garage
        if (selectNewestRace) selectedRace = career.racesUnlocked;
    } else {
        gameState = 1;   // the main menu
        selectedCar = 0;
        selectedRace = 1;
    }
    careerRewardPending = false;
    careerMode = false;
    endRace();   // with the menu state set, it asks for the menu music
    if (soundOn) menuClickSound.play();
    resetMenuState();
}

bool applyCareerRewards(CareerState& state, int race, int place) {
    bool owned[LAST_REAL_CAR + 1];
    for (int k = 0; k <= LAST_REAL_CAR; ++k) owned[k] = state.carOwned[k];

    // Only a first podium scores and unlocks; a better place later changes nothing.
    if (race >= 1 && race <= RACE_SLOTS) {
        RaceResultSlot& slot = state.raceResults[race - 1];
        if ((slot.bestPlace == 0 || slot.bestPlace == 4) && place < 4) {
            state.careerScore += 100;
            slot.bestPlace = place;
            if (state.racesUnlocked < MAX_UNLOCKED_RACES) state.racesUnlocked += 1;
        }
    }
    for (int k = 1; k <= LAST_CAR_WITH_A_FLAG; ++k)
        if (state.careerScore >= 100 * k) state.carOwned[k] = true;
    state.careerMoney += 1000 - 250 * place;

    for (int k = 1; k <= LAST_REAL_CAR; ++k)
        if (state.carOwned[k] && !owned[k]) return true;
    return false;
}

void showRaceResults() {
    pushOverlay();
    if (raceTimer > REWARD_TIME) {
        if (careerRewardPending) {
            if (applyCareerRewards(career, selectedRace, playerPlace)) newCarWonShown = true;
            // At once, so a crash or a kill after the race keeps what it paid.
            saveCareer();
        }
        careerRewardPending = false;   // the rewards happen once per race
        textColor = 0;
        printLarge(280, 290, 1, "  You finished %2i", playerPlace);
        printLarge(280, 290, 1, "                 place!");
        if (newCarWonShown) printLarge(230, 250, 1, "     You win new car.");
    }

    popOverlay();

    raceTimer += 0.01f * timeFactor;
    if (raceTimer > RESULTS_TIME) leaveRace(true);
}
