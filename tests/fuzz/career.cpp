// The career file: any bytes give a career every screen can show, and what
// the game writes back reads in again unchanged.
#include <cstring>

#include "fuzz_support.h"
#include "state/settings.h"

namespace {

// Each input becomes the career file and is loaded, checked against the allowed ranges, saved and
// loaded again. The two loaded careers are then compared field by field.
bool sameCareer(const CareerState& a, const CareerState& b) {
    for (int i = 0; i < CAR_SLOTS; ++i) {
        if (a.carOwned[i] != b.carOwned[i]) return false;
        for (int p = 0; p < TUNING_PACKAGES; ++p)
            if (a.tuningInstalled[i][p] != b.tuningInstalled[i][p]) return false;
    }
    for (int s = 0; s < RACE_SLOTS; ++s)
        if (a.raceResults[s].flag != b.raceResults[s].flag || a.raceResults[s].bestPlace != b.raceResults[s].bestPlace)
            return false;
    return a.racesUnlocked == b.racesUnlocked && a.careerScore == b.careerScore && a.careerMoney == b.careerMoney;
}

}  // namespace

// Runs once before the inputs; loadCareer and saveCareer take no path, so the working directory
// must already be the scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enterFuzzScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFuzzInput("base/career.inf", data, size);
    loadCareer();
    // Holds for every input, even an empty file.
    FUZZ_CHECK(career.carOwned[0]);
    for (const auto& packages : career.tuningInstalled)
        for (int32_t installed : packages) FUZZ_CHECK(installed == 0 || installed == 1);
    for (const RaceResultSlot& slot : career.raceResults) FUZZ_CHECK(slot.bestPlace >= 0 && slot.bestPlace <= 3);
    FUZZ_CHECK(career.racesUnlocked >= 1 && career.racesUnlocked <= 15);
    // A copy, since the second load refills the same global; the save before it replaces the input
    // on disk.
    const CareerState read = career;
    saveCareer();
    loadCareer();
    FUZZ_CHECK(sameCareer(read, career));
    return 0;
}
