// The generator as a whole: it writes the same bytes on every run, and the page
// the game opens at exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "assets_readers.h"

using namespace assets_test;

TEST(AssetGeneration, ASecondRunWritesTheSameBytesAsTheBuild) {
    namespace fs = std::filesystem;
    const std::string generator = buildDir() + "/tools/assets/quellon_assets";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    TempDir out;
    ASSERT_EQ(std::system(("\"" + generator + "\" \"" + out.path() + "\"").c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string rel = fs::relative(entry.path(), out.path()).string();
        EXPECT_TRUE(readFileBytes(entry.path().string()) == readFileBytes(basePath(rel))) << rel << " differs between runs";
    }
    // 51 bitmaps, 11 TGAs, 16 sounds, 5 tracks, 3 effects and the page.
    EXPECT_EQ(files, 51 + 11 + 16 + 5 + 3 + 1);
}

TEST(AssetGeneration, ExitPageNamesTheGameAndItsKeys) {
    std::vector<uint8_t> bytes = readFileBytes(basePath("quellon.html"));
    const std::string page(bytes.begin(), bytes.end());
    EXPECT_NE(page.find("<title>Quellon"), std::string::npos);
    for (const char* word : {"Up arrow", "Down arrow", "Space", "Escape", "Career"})
        EXPECT_NE(page.find(word), std::string::npos) << word;
}
