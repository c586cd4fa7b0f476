// The data set's intro film: the same bytes on every run, and a file the
// game's own video reader opens and plays whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/video.h"
#include "test_support.h"
#include "video/intro_film.h"

namespace {

TEST(IntroFilm, ASecondRunWritesTheSameBytesAsTheBuild) {
    const std::string built = buildDir() + "/base/video/intro.avi";
    ASSERT_TRUE(std::filesystem::exists(built));
    TempDir out;
    ASSERT_TRUE(film::writeIntroVideo(out.path()));
    const std::string again = readFileText(out.file("video/intro.avi"));
    EXPECT_GT(again.size(), 10000u);
    EXPECT_TRUE(again == readFileText(built)) << "the intro film differs between runs";
}

TEST(IntroFilm, FourSecondsAt25FramesEachOfThemReadable) {
    const std::string path = buildDir() + "/base/video/intro.avi";
    VideoStream* stream = videoOpenStream(path.c_str());
    ASSERT_NE(stream, nullptr);
    const VideoStreamInfo info = videoStreamInfo(stream);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.frameCount, 100);
    EXPECT_EQ(videoFrameTimeMs(stream, 100), 4000);
    EXPECT_EQ(videoFrameTimeMs(stream, 1), 40);
    videoCloseStream(stream);
    EXPECT_EQ(videoDrawAllFrames(path.c_str(), 1000), 100);
}

}  // namespace
