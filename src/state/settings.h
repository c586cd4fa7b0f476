// The two small files of integers the game keeps under base/: the settings
// (".\base\menu.inf", 6 values) and the career ("base/career.inf", 123 values),
// each a headerless run of signed 32-bit little-endian integers.
#pragma once
#include <cstdint>
#include <string>

// Settings, in memory for the whole run.
extern int32_t resolutionIndex;   // 0 = 640 x 480, 1 = 800 x 600, 2 = 1024 x 768
extern int32_t screenWidth;
extern int32_t screenHeight;
extern int32_t colorBits;         // 16 or 32
extern int32_t depthBits;         // 16 or 24
extern bool soundOn;
extern bool musicOn;
extern int32_t mouseSensitivity;
extern int32_t blurTextureWidth;  // fixed at 256 once the settings are read
extern int32_t blurTextureHeight;
extern bool settingsApplied;      // the Options screen's "Apply"

constexpr int CAR_SLOTS = 18;
constexpr int TUNING_PACKAGES = 3;
constexpr int RACE_SLOTS = 24;

struct RaceResultSlot {
    bool flag = false;
    int32_t bestPlace = 0;   // 0 none, 1 to 3 a podium place
};

struct CareerState {
    bool carOwned[CAR_SLOTS] = {};
    int32_t tuningInstalled[CAR_SLOTS][TUNING_PACKAGES] = {};
    RaceResultSlot raceResults[RACE_SLOTS];
    int32_t racesUnlocked = 1;
    int32_t careerScore = 0;
    int32_t careerMoney = 250;
};
extern CareerState career;

extern const char* const settingsFileName;   // ".\base\menu.inf"
extern const char* const careerFileName;     // "base/career.inf"

// The screen size of a resolution index (an index outside 0..2 counts as 1).
void resolutionSize(int32_t index, int& width, int& height);

void loadSettings();
void loadCareer();
void saveSettings();
void saveCareer();

// The state a new career starts from: car 0 owned, nothing else, race 1, 250 money.
void resetCareerToNew(CareerState& state);

// Writes bytes to path through a temporary file beside it, so a failed write
// never destroys the file that was there. False (and a line on stderr) on failure.
bool replaceFileSafely(const std::string& path, const void* bytes, size_t size);
