/*
 * Loads and saves the settings and the career as flat arrays of int32 values, so both share one
 * reader and one writer. A load fills the array with defaults, lets the file overwrite as much of
 * it as it holds, and then replaces or clamps values that have a fixed range. A save builds the
 * same array and hands it to replaceFileSafely. The position in the array is the file format, so
 * careerToValues and loadCareer must walk the fields in the same order.
 */
#include "state/settings.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/paths.h"

int32_t resolutionIndex = 1;
int32_t screenWidth = 800;
int32_t screenHeight = 600;
int32_t colorBits = 32;
int32_t depthBits = 24;
bool soundOn = true;
bool musicOn = true;
int32_t mouseSensitivity = 1;
int32_t blurTextureWidth = 256;
int32_t blurTextureHeight = 256;
bool settingsApplied = false;
CareerState career;

const char* const settingsFileName = ".\\base\\menu.inf";
const char* const careerFileName = "base/career.inf";

namespace {

constexpr int SETTINGS_VALUES = 6;
// 18 owned flags, 18 x 3 packages, 24 x 2 result values and 3 totals: 18 + 54 + 48 + 3. Changing a
// slot count moves the values behind it, so existing files would be read wrongly.
constexpr int CAREER_VALUES = CAR_SLOTS + CAR_SLOTS * TUNING_PACKAGES + RACE_SLOTS * 2 + 3;   // 123

// Reads up to count little-endian int32 values. Returns how many the file holds
// in full; a missing file holds none.
int readInts(const std::string& path, int32_t* values, int count) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    int have = 0;
    unsigned char b[4];
    // Stops at the first value that is not complete; entries from there on are left untouched,
    // which is how the callers' defaults survive.
    while (have < count && std::fread(b, 1, 4, f) == 4) {
        // The bytes are widened to unsigned before shifting, so a top byte of 128 or more does not
        // shift into a sign bit.
        values[have++] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    std::fclose(f);
    return have;
}

void writeInts(const std::string& path, const int32_t* values, int count) {
    std::vector<unsigned char> bytes(size_t(count) * 4);
    for (int i = 0; i < count; ++i) {
        uint32_t v = uint32_t(values[i]);
        // Low byte first, whatever the machine's own order: 1000 (0x3E8) is written as E8 03 00
        // 00.
        for (int k = 0; k < 4; ++k) bytes[size_t(i) * 4 + k] = (unsigned char)(v >> (8 * k));
    }
    replaceFileSafely(path, bytes.data(), bytes.size());
}

// The 123 values in file order.
void careerToValues(const CareerState& state, int32_t* v) {
    int n = 0;
    for (int i = 0; i < CAR_SLOTS; ++i) v[n++] = state.carOwned[i] ? 1 : 0;
    for (int i = 0; i < CAR_SLOTS; ++i)
        for (int p = 0; p < TUNING_PACKAGES; ++p) v[n++] = state.tuningInstalled[i][p];
    for (int s = 0; s < RACE_SLOTS; ++s) {
        v[n++] = state.raceResults[s].flag ? 1 : 0;
        v[n++] = state.raceResults[s].bestPlace;
    }
    v[n++] = state.racesUnlocked;
    v[n++] = state.careerScore;
    v[n++] = state.careerMoney;
}

}  // namespace

void resolutionSize(int32_t index, int& width, int& height) {
    static const int widths[3] = {640, 800, 1024};
    static const int heights[3] = {480, 600, 768};
    if (index < 0 || index > 2) index = 1;
    width = widths[index];
    height = heights[index];
}

bool replaceFileSafely(const std::string& path, const void* bytes, size_t size) {
    // The temporary file shares the target's directory, so the rename below stays within one file
    // system.
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "Could not save %s: cannot write %s\n", path.c_str(), temp.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    // The call stands before "&& ok" so that it runs even after a failed write; the file must be
    // closed in either case. Buffered data may fail to reach the disk only here or in fclose, so
    // both results count.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        // The old file is replaced only now, when the new one is complete and closed. The
        // error_code form reports a failure in ec instead of throwing.
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        std::fprintf(stderr, "Could not save %s; the old file is kept\n", path.c_str());
    }
    return ok;
}

void resetCareerToNew(CareerState& state) {
    for (int i = 0; i < CAR_SLOTS; ++i) {
        state.carOwned[i] = (i == 0);
        for (int p = 0; p < TUNING_PACKAGES; ++p) state.tuningInstalled[i][p] = 0;
    }
    for (RaceResultSlot& slot : state.raceResults) slot = RaceResultSlot{};
    state.racesUnlocked = 1;
    state.careerScore = 0;
    state.careerMoney = 250;
}

void loadSettings() {
    // Defaults for a missing file, and for every value a short file lacks.
    int32_t v[SETTINGS_VALUES] = {1, 32, 24, 1, 1, 1};
    readInts(gamePath(settingsFileName), v, SETTINGS_VALUES);
    // Values that would leave the screen unset or ask for a pixel format the
    // game never makes are brought back into range.
    resolutionIndex = (v[0] >= 0 && v[0] <= 2) ? v[0] : 1;
    resolutionSize(resolutionIndex, screenWidth, screenHeight);
    colorBits = (v[1] == 16 || v[1] == 32) ? v[1] : 32;
    depthBits = (v[2] == 16 || v[2] == 24) ? v[2] : 24;
    soundOn = v[3] != 0;
    musicOn = v[4] != 0;
    mouseSensitivity = v[5];
    blurTextureWidth = 256;
    blurTextureHeight = 256;
}

void saveSettings() {
    // Once settings are applied the index follows the current width, so the next start opens at
    // that size; a width other than these three keeps the index as it was. Without an apply the
    // loaded index is written back.
    if (settingsApplied) {
        if (screenWidth == 640) resolutionIndex = 0;
        else if (screenWidth == 800) resolutionIndex = 1;
        else if (screenWidth == 1024) resolutionIndex = 2;
    }
    int32_t v[SETTINGS_VALUES] = {resolutionIndex, colorBits, depthBits, soundOn ? 1 : 0, musicOn ? 1 : 0, mouseSensitivity};
    writeInts(gamePath(settingsFileName), v, SETTINGS_VALUES);
}

void loadCareer() {
    CareerState fresh;
    resetCareerToNew(fresh);
    // Start from the new-career values so a missing or short file fills in from them.
    int32_t v[CAREER_VALUES];
    careerToValues(fresh, v);
    // A file of 72 bytes holds 18 values: the owned flags come from it and everything after them
    // from the new career.
    readInts(gamePath(careerFileName), v, CAREER_VALUES);

    int n = 0;
    for (int i = 0; i < CAR_SLOTS; ++i) career.carOwned[i] = v[n++] != 0;
    career.carOwned[0] = true;   // the first car can never be lost
    for (int i = 0; i < CAR_SLOTS; ++i)
        for (int p = 0; p < TUNING_PACKAGES; ++p) {
            // The value is taken from the array before it is judged, so a rejected one still moves
            // n on and the fields behind it stay aligned.
            int32_t t = v[n++];
            career.tuningInstalled[i][p] = (t == 0 || t == 1) ? t : 0;
        }
    for (int s = 0; s < RACE_SLOTS; ++s) {
        career.raceResults[s].flag = v[n++] != 0;
        int32_t place = v[n++];
        // A place outside 0 to 3 counts as no podium place, while the slot's flag is kept.
        career.raceResults[s].bestPlace = (place >= 0 && place <= 3) ? place : 0;
    }
    int32_t unlocked = v[n++];
    // Keeps at least the first race open and at most 15: a stored 0 becomes 1, a stored 40 becomes
    // 15.
    career.racesUnlocked = unlocked < 1 ? 1 : unlocked > 15 ? 15 : unlocked;
    career.careerScore = v[n++];
    career.careerMoney = v[n++];
}

void saveCareer() {
    // Needs no initial values, because careerToValues fills all 123 entries.
    int32_t v[CAREER_VALUES];
    careerToValues(career, v);
    writeInts(gamePath(careerFileName), v, CAREER_VALUES);
}
