// The race results and the career rewards.
#pragma once

struct CareerState;

// Shows the player's place for ten seconds of the results clock, pays a
// career race's rewards once after the first second and saves them, then
// leaves the race for the garage (career) or the main menu (quick race).
void showRaceResults();

// Ends the race for the garage (career) or the main menu (quick race, which
// also goes back to car 0 and race 1), with the menu click and reset. The
// results preselect the newest unlocked race in the garage; the pause
// screen's Exit keeps the race chosen.
void leaveRace(bool selectNewestRace);

// The rewards of finishing career race `race` in `place` (1 to 4): the score
// and the next race for a first podium, the cars the score has earned, and
// the money. True when they make one of the game's cars (1 to 11) owned that
// was not before.
bool applyCareerRewards(CareerState& state, int race, int place);
