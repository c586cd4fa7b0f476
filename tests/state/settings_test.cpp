// The settings and career files: exact bytes both ways, defaults for missing
// or short files, values brought into range, and saves that never lose data.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "state/settings.h"
#include "test_support.h"

namespace {

// A career file with every field distinct and in range.
std::vector<int32_t> sampleCareer() {
    // The vector follows the file's order: 18 car flags, 54 tuning values, 24 pairs of race flag
    // and best place, then races unlocked, score and money. Slots therefore start at index 18 + 54
    // = 72 and the last three values at 72 + 48 = 120. The tests below patch values by these
    // indexes.
    std::vector<int32_t> v;
    for (int i = 0; i < 18; ++i) v.push_back(i % 3 == 0 ? 1 : 0);
    for (int i = 0; i < 54; ++i) v.push_back(i % 2);
    // Best place runs through 0 to 3, the range loadCareer() accepts, so slot 3 holds 3 and slot 4
    // holds 0 again.
    for (int s = 0; s < 24; ++s) {
        v.push_back(s % 2);
        v.push_back(s % 4);
    }
    v.push_back(7);
    v.push_back(300);
    v.push_back(12345);
    return v;
}

// Each test gets an empty base/ folder and works from inside its parent, so the load and save
// functions meet only the files that the test wrote.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.file("base"));
        cwd = std::make_unique<ScopedWorkingDir>(dir.path());
        // A global that outlives a test. Left true by an earlier test, it would make
        // saveSettings() take the resolution index from the screen size.
        settingsApplied = false;
    }
    // Leaves the temporary folder before dir removes it. Declaring cwd after dir gives the same
    // order on destruction.
    void TearDown() override { cwd.reset(); }
    std::string settingsPath() const { return dir.file("base/menu.inf"); }
    std::string careerPath() const { return dir.file("base/career.inf"); }

    TempDir dir;
    std::unique_ptr<ScopedWorkingDir> cwd;
};

TEST_F(SettingsFiles, ValidSettingsRoundTripByteForByte) {
    // File order: resolution index, colour bits, depth bits, sound, music, mouse sensitivity.
    // Index 2 stands for 1024x768.
    const std::vector<uint8_t> bytes = int32Bytes({2, 16, 16, 0, 1, 5});
    writeFileBytes(settingsPath(), bytes);
    loadSettings();
    EXPECT_EQ(resolutionIndex, 2);
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
    EXPECT_EQ(colorBits, 16);
    EXPECT_EQ(depthBits, 16);
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(musicOn);
    EXPECT_EQ(mouseSensitivity, 5);
    EXPECT_EQ(blurTextureWidth, 256);
    // Without the removal, a save that wrote nothing would still pass, because the old bytes would
    // be compared with themselves.
    std::filesystem::remove(settingsPath());
    saveSettings();
    EXPECT_EQ(readFileBytes(settingsPath()), bytes);
}

TEST_F(SettingsFiles, ValidCareerRoundTripByteForByte) {
    const std::vector<uint8_t> bytes = int32Bytes(sampleCareer());
    // 18 + 54 + 48 + 3 = 123 values of 4 bytes each.
    ASSERT_EQ(bytes.size(), 492u);
    writeFileBytes(careerPath(), bytes);
    loadCareer();
    EXPECT_TRUE(career.carOwned[0]);
    EXPECT_FALSE(career.carOwned[1]);
    EXPECT_EQ(career.racesUnlocked, 7);
    EXPECT_EQ(career.careerScore, 300);
    EXPECT_EQ(career.careerMoney, 12345);
    EXPECT_EQ(career.raceResults[3].bestPlace, 3);
    std::filesystem::remove(careerPath());
    saveCareer();
    EXPECT_EQ(readFileBytes(careerPath()), bytes);
}

// SetUp() creates base/ but no files in it, so both loads take their missing-file path. A new
// career owns car 0 only.
TEST_F(SettingsFiles, MissingFilesGiveDefaultsAndNewCareer) {
    loadSettings();
    EXPECT_EQ(resolutionIndex, 1);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    EXPECT_EQ(colorBits, 32);
    EXPECT_EQ(depthBits, 24);
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(musicOn);
    EXPECT_EQ(mouseSensitivity, 1);

    loadCareer();
    EXPECT_TRUE(career.carOwned[0]);
    for (int i = 1; i < CAR_SLOTS; ++i) EXPECT_FALSE(career.carOwned[i]) << i;
    for (int i = 0; i < CAR_SLOTS; ++i)
        for (int p = 0; p < TUNING_PACKAGES; ++p) EXPECT_EQ(career.tuningInstalled[i][p], 0);
    for (const RaceResultSlot& slot : career.raceResults) EXPECT_EQ(slot.bestPlace, 0);
    EXPECT_EQ(career.racesUnlocked, 1);
    EXPECT_EQ(career.careerScore, 0);
    EXPECT_EQ(career.careerMoney, 250);
}

TEST_F(SettingsFiles, ShortFilesKeepWhatTheyHoldAndDefaultTheRest) {
    // Two whole values and half of a third.
    std::vector<uint8_t> bytes = int32Bytes({0, 16});
    // These two bytes are the low half of a little-endian 16, which is a valid depth. A loader
    // that accepted the partial value would give 16, so the expected default of 24 shows that it
    // is dropped whole.
    bytes.push_back(16);
    bytes.push_back(0);
    writeFileBytes(settingsPath(), bytes);
    loadSettings();
    EXPECT_EQ(resolutionIndex, 0);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(colorBits, 16);
    EXPECT_EQ(depthBits, 24);
    EXPECT_TRUE(soundOn);
    EXPECT_TRUE(musicOn);

    // 18 values fill the car flags and the other two land in tuningInstalled[0][0] and [0][1]. The
    // file ends long before index 120, so races unlocked and money keep their defaults.
    std::vector<int32_t> careerValues(20, 1);   // cars all owned, then two packages
    writeFileBytes(careerPath(), int32Bytes(careerValues));
    loadCareer();
    for (int i = 0; i < CAR_SLOTS; ++i) EXPECT_TRUE(career.carOwned[i]);
    EXPECT_EQ(career.tuningInstalled[0][0], 1);
    EXPECT_EQ(career.tuningInstalled[0][1], 1);
    EXPECT_EQ(career.tuningInstalled[0][2], 0);
    EXPECT_EQ(career.racesUnlocked, 1);
    EXPECT_EQ(career.careerMoney, 250);
}

TEST_F(SettingsFiles, EmptyFilesActLikeMissingOnes) {
    // Unlike a missing file, this one opens but yields no value at all.
    writeFileBytes(settingsPath(), {});
    writeFileBytes(careerPath(), {});
    loadSettings();
    loadCareer();
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(career.careerMoney, 250);
    EXPECT_TRUE(career.carOwned[0]);
}

TEST_F(SettingsFiles, ValuesThatWouldWedgeTheGameAreBroughtIntoRange) {
    // Index 7, colour 24 and depth 32 are not accepted values and fall back to 1, 32 and 24. A
    // sound value of 3 reads as on, and a sensitivity of -9 is kept, as that field is not limited
    // here.
    writeFileBytes(settingsPath(), int32Bytes({7, 24, 32, 3, 0, -9}));
    loadSettings();
    EXPECT_EQ(resolutionIndex, 1);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(colorBits, 32);
    EXPECT_EQ(depthBits, 24);
    EXPECT_TRUE(soundOn);
    EXPECT_FALSE(musicOn);
    EXPECT_EQ(mouseSensitivity, -9);

    std::vector<int32_t> v = sampleCareer();
    // Car 0 is owned whatever the file says, so a loaded career has at least one car.
    v[0] = 0;        // car 0 not owned
    v[18] = 5;       // a tuning value other than 0/1
    // Slot values alternate flag and place, so 72 + 1 is the first slot's place. An invalid place
    // becomes 0, no result, and is not clamped to 3.
    v[72 + 1] = 9;   // best place of race 1
    // Races unlocked is clamped instead of reset: 40 becomes 15 here, and -3 becomes 1 below.
    v[120] = 40;     // races unlocked
    writeFileBytes(careerPath(), int32Bytes(v));
    loadCareer();
    EXPECT_TRUE(career.carOwned[0]);
    EXPECT_EQ(career.tuningInstalled[0][0], 0);
    EXPECT_EQ(career.raceResults[0].bestPlace, 0);
    EXPECT_EQ(career.racesUnlocked, 15);

    v[120] = -3;
    writeFileBytes(careerPath(), int32Bytes(v));
    loadCareer();
    EXPECT_EQ(career.racesUnlocked, 1);
}

TEST_F(SettingsFiles, GarbageBytesNeverCrashAndGiveUsableValues) {
    std::vector<uint8_t> garbage;
    uint32_t x = 12345;
    // 700 bytes are more than the 24 of a settings file and the 492 of a career file, so no field
    // falls back to its default for lack of data.
    for (int i = 0; i < 700; ++i) {
        // The unsigned product wraps around by definition and the seed is fixed, so the same bytes
        // come out on each run and a failure can be repeated.
        x = x * 1103515245u + 12345u;
        garbage.push_back(uint8_t(x >> 24));
    }
    writeFileBytes(settingsPath(), garbage);
    writeFileBytes(careerPath(), garbage);
    loadSettings();
    loadCareer();
    EXPECT_TRUE(resolutionIndex >= 0 && resolutionIndex <= 2);
    EXPECT_TRUE(colorBits == 16 || colorBits == 32);
    EXPECT_TRUE(depthBits == 16 || depthBits == 24);
    EXPECT_TRUE(career.racesUnlocked >= 1 && career.racesUnlocked <= 15);
    for (const RaceResultSlot& slot : career.raceResults) EXPECT_TRUE(slot.bestPlace >= 0 && slot.bestPlace <= 3);
}

TEST_F(SettingsFiles, FlagsAreWrittenAsZeroOrOne) {
    std::vector<int32_t> v = sampleCareer();
    // Written back unchanged, -1 would be four 0xFF bytes. Bytes 4 and 5 of the saved file are the
    // low bytes of value 1, so 1 and 0 there show that the flag was normalised.
    v[1] = -1;        // car 1 "owned" by a value that is not 1
    v[72] = 42;       // slot flag of race 1
    writeFileBytes(careerPath(), int32Bytes(v));
    loadCareer();
    saveCareer();
    std::vector<uint8_t> bytes = readFileBytes(careerPath());
    ASSERT_EQ(bytes.size(), 492u);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0);
    // Value 72 starts at byte 288, and the 42 has become 1.
    EXPECT_EQ(bytes[72 * 4], 1);
}

TEST_F(SettingsFiles, ResolutionReachesTheFileOnlyAfterApply) {
    writeFileBytes(settingsPath(), int32Bytes({1, 32, 24, 1, 1, 1}));
    loadSettings();
    // Changes the live globals only, while settingsApplied is still false. The first save then
    // writes the new colour depth but keeps index 1; once the flag is set, 1024x768 is saved as
    // index 2.
    screenWidth = 1024;
    screenHeight = 768;
    colorBits = 16;
    saveSettings();
    EXPECT_EQ(readFileBytes(settingsPath()), int32Bytes({1, 16, 24, 1, 1, 1}));
    settingsApplied = true;
    saveSettings();
    EXPECT_EQ(readFileBytes(settingsPath()), int32Bytes({2, 16, 24, 1, 1, 1}));
}

TEST_F(SettingsFiles, FailedSaveKeepsTheOldFile) {
    const std::vector<uint8_t> old = int32Bytes({0, 16, 16, 1, 1, 1});
    writeFileBytes(settingsPath(), old);
    loadSettings();
    // Makes the settings in memory differ from the file, so a save that did get through would show
    // up in the final comparison.
    colorBits = 32;
    // The temporary file cannot be created where a folder of its name stands.
    std::filesystem::create_directory(settingsPath() + ".tmp");
    testing::internal::CaptureStderr();
    saveSettings();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("menu.inf"), std::string::npos);
    EXPECT_EQ(readFileBytes(settingsPath()), old);
}

TEST_F(SettingsFiles, SaveOverADirectoryFailsAndLeavesNoTemporary) {
    // The target itself is a folder: the rename fails and nothing is lost.
    std::filesystem::create_directory(careerPath());
    // The child makes the folder non-empty, so it cannot be replaced by a plain remove or rename,
    // and it shows afterwards whether the contents survived.
    std::filesystem::create_directory(careerPath() + "/keep");
    testing::internal::CaptureStderr();
    saveCareer();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("career.inf"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(careerPath() + "/keep"));
    // The failed rename must also clean up the temporary file that had already been written.
    EXPECT_FALSE(std::filesystem::exists(careerPath() + ".tmp"));
}

}  // namespace
