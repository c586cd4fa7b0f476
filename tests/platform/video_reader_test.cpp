// The video reader on files it must not trust: whatever the bytes, it opens
// or refuses them and never reads past what it was given.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/video.h"
#include "test_support.h"

namespace {

void writeAll(const std::string& path, const std::string& bytes) {
    writeFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(VideoReader, RefusesWhatIsNoAviVideo) {
    TempDir dir;
    writeAll(dir.file("empty.avi"), "");
    writeAll(dir.file("text.avi"), std::string(4096, 'q'));
    writeAll(dir.file("riff.avi"), std::string("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20));
    for (const char* name : {"missing.avi", "empty.avi", "text.avi", "riff.avi"}) {
        EXPECT_EQ(videoOpenStream(dir.file(name).c_str()), nullptr) << name;
        EXPECT_EQ(videoDrawAllFrames(dir.file(name).c_str(), 10), -1) << name;
    }
    // Only plain files are read, never another protocol.
    EXPECT_EQ(videoOpenStream("http://127.0.0.1:9/intro.avi"), nullptr);
    EXPECT_EQ(videoDrawFrame(nullptr, 0, nullptr, 256, 256), false);
}

TEST(VideoReader, SurvivesTheIntroCutAndSpoiledAnywhere) {
    const std::string intro = readFileText(buildDir() + "/base/video/intro.avi");
    ASSERT_GT(intro.size(), 10000u);
    TempDir dir;
    const std::string path = dir.file("bad.avi");
    // Cuts through the headers, then through the frames.
    for (size_t cut : {size_t(12), size_t(64), size_t(200), size_t(1000), size_t(4000), intro.size() / 3}) {
        writeAll(path, intro.substr(0, cut));
        EXPECT_LE(videoDrawAllFrames(path.c_str(), 30), 30) << cut;
    }
    // Bytes overwritten at spread-out places, headers included.
    for (size_t step : {size_t(7), size_t(131), size_t(2039)}) {
        std::string spoiled = intro.substr(0, 60000);
        for (size_t i = 3; i < spoiled.size(); i += step) spoiled[i] = char(spoiled[i] ^ 0xa5);
        writeAll(path, spoiled);
        EXPECT_LE(videoDrawAllFrames(path.c_str(), 30), 30) << step;
    }
}

}  // namespace
