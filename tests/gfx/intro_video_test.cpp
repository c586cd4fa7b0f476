// The intro video player on real files: the generated intro of the data set
// and small films made here through the same writer.
#include <GL/glu.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gfx/intro_video.h"
#include "gl_test_support.h"
#include "message_boxes.h"
#include "platform/platform.h"
#include "video/avi_write.h"

namespace {

// Frame 0 shows four quarters: red top left, green top right, blue bottom
// left, white bottom right. Every later frame is yellow.
void paintQuarters(int index, gen::Image& frame) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const bool left = x < frame.width / 2, top = y < frame.height / 2;
            std::array<uint8_t, 3> colour;
            if (index > 0) colour = {255, 255, 0};
            else if (top && left) colour = {255, 0, 0};
            else if (top) colour = {0, 255, 0};
            else if (left) colour = {0, 0, 255};
            else colour = {255, 255, 255};
            std::copy(colour.begin(), colour.end(), frame.at(x, y));
        }
}

std::array<int, 3> texel(const std::vector<uint8_t>& texels, int x, int y) {
    const uint8_t* p = &texels[(size_t(y) * VIDEO_BITMAP_SIZE + x) * 3];
    return {p[0], p[1], p[2]};
}

void expectColour(std::array<int, 3> got, std::array<int, 3> want, const char* where) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 12) << where << " channel " << c;
}

class IntroVideo : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    void TearDown() override {
        shutdownIntroVideo();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        GlTest::TearDown();
    }
    // Starts the player from a folder whose base/video/intro.avi is `film`.
    void startWith(const std::string& film) {
        std::filesystem::create_directories(dir.path() + "/base/video");
        if (!film.empty()) std::filesystem::copy_file(film, dir.file("base/video/intro.avi"));
        ScopedWorkingDir cwd(dir.path());
        initIntroVideo();
    }
    std::vector<uint8_t> textureTexels() {
        std::vector<uint8_t> texels(size_t(VIDEO_BITMAP_SIZE) * VIDEO_BITMAP_SIZE * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    }
    void expectRefused(const char* text) {
        ASSERT_EQ(boxes.records.size(), 1u);
        EXPECT_EQ(boxes.records[0].text, text);
        EXPECT_EQ(boxes.records[0].caption, "Error");
        EXPECT_EQ(boxes.records[0].style, uint32_t(MbIconExclamation));
        EXPECT_FALSE(videoReady);
        // Inert: nothing moves, nothing is drawn.
        updateIntroVideo(1000);
        EXPECT_EQ(videoFrame, 0);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawIntroVideo();
        expectColour(readPixel(400, 300), {51, 102, 153}, "screen after an inert draw");
        glClearColor(0, 0, 0, 0);
    }

    MessageBoxRecorder boxes;
    TempDir dir;
    GLuint texture = 0;
};

TEST_F(IntroVideo, TheGeneratedIntroOpensWithItsLengthAndFrameTime) {
    const std::string intro = buildDir() + "/base/video/intro.avi";
    ASSERT_TRUE(std::filesystem::exists(intro)) << "no generated data set";
    startWith(intro);
    EXPECT_TRUE(boxes.records.empty());
    ASSERT_TRUE(videoReady);
    EXPECT_EQ(videoWidth, 320);
    EXPECT_EQ(videoHeight, 240);
    EXPECT_EQ(videoLastFrame, 100);   // four seconds at 25 frames a second
    EXPECT_EQ(videoMsPerFrame, 40);

    // A frame well into the film, on the quad, as a menu-state camera sees it.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35.0, 800.0 / 600.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    updateIntroVideo(60 * 40);
    EXPECT_EQ(videoFrame, 60);
    drawIntroVideo();
    keepScreenshot("intro_video_frame60.bmp");
    // The night sky above, the name in amber across the middle of its top half.
    const auto sky = readPixel(400, 590);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_LT(sky[0] + sky[1] + sky[2], 200);
}

TEST_F(IntroVideo, AdvancesOneFramePerFrameTimeAndLoops) {
    startWith(buildDir() + "/base/video/intro.avi");
    ASSERT_TRUE(videoReady);
    struct Step {
        int ms;
        int frame;
        int elapsed;
    };
    const Step steps[] = {
        {0, 0, 0}, {39, 0, 39}, {1, 1, 40}, {40, 2, 80}, {20, 2, 100}, {20, 3, 120},
        {3840, 99, 3960},   // the last frame
        {39, 99, 3999},
        {1, 0, 0},          // reaching frame 100 starts the film again
        {40, 1, 40},
    };
    for (const Step& step : steps) {
        updateIntroVideo(step.ms);
        EXPECT_EQ(videoFrame, step.frame) << "after " << step.ms << " ms";
        EXPECT_EQ(videoElapsed, step.elapsed) << "after " << step.ms << " ms";
    }
}

TEST_F(IntroVideo, AFrameIsStretchedIntoTheTextureWithItsColoursInPlace) {
    const std::string film = dir.file("quarters.avi");
    ASSERT_TRUE(gen::writeAvi(film, 320, 240, 25, 3, paintQuarters));
    startWith(film);
    ASSERT_TRUE(videoReady);
    EXPECT_EQ(videoWidth, 320);
    EXPECT_EQ(videoHeight, 240);

    grabVideoFrame(1);
    expectColour(texel(textureTexels(), 128, 128), {255, 255, 0}, "frame 1");
    grabVideoFrame(0);   // back to the start: a seek
    const std::vector<uint8_t> t = textureTexels();
    // Row 0 of the texture is the bottom of the picture.
    expectColour(texel(t, 64, 192), {255, 0, 0}, "top left");
    expectColour(texel(t, 192, 192), {0, 255, 0}, "top right");
    expectColour(texel(t, 64, 64), {0, 0, 255}, "bottom left");
    expectColour(texel(t, 192, 64), {255, 255, 255}, "bottom right");
    // The 320 x 240 picture fills all of the 256 x 256 bitmap: its corners
    // reach the texture's corners and its middle lines land on 128.
    expectColour(texel(t, 1, 254), {255, 0, 0}, "top left corner");
    expectColour(texel(t, 254, 1), {255, 255, 255}, "bottom right corner");
    expectColour(texel(t, 120, 192), {255, 0, 0}, "left of the middle");
    expectColour(texel(t, 136, 192), {0, 255, 0}, "right of the middle");
    expectColour(texel(t, 64, 136), {255, 0, 0}, "above the middle");
    expectColour(texel(t, 64, 120), {0, 0, 255}, "below the middle");

    // Drawn, the quad shows the picture the right way up.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35.0, 800.0 / 600.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    drawIntroVideo();
    keepScreenshot("intro_video_quarters.bmp");
    expectColour(readPixel(250, 450), {255, 0, 0}, "screen top left");
    expectColour(readPixel(550, 150), {255, 255, 255}, "screen bottom right");
}

TEST_F(IntroVideo, AMissingFileIsRefused) {
    startWith("");
    expectRefused("Failed To Open The AVI Stream");
}

TEST_F(IntroVideo, AFileWithoutFramesIsRefused) {
    const std::string film = dir.file("empty.avi");
    ASSERT_TRUE(gen::writeAvi(film, 320, 240, 25, 0, paintQuarters));
    startWith(film);
    expectRefused("Failed To Open The AVI Stream");
}

TEST_F(IntroVideo, AFileCutShortIsRefusedOrPlaysWhatItHas) {
    std::ifstream in(buildDir() + "/base/video/intro.avi", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 10000u);

    // Cut inside the headers: refused.
    const std::string header = dir.file("header.avi");
    std::ofstream(header, std::ios::binary) << bytes.substr(0, 300);
    startWith(header);
    expectRefused("Failed To Open The AVI Stream");

    // Cut inside the frames: it opens, and frames past the cut keep the last
    // picture that could be decoded.
    shutdownIntroVideo();
    boxes.records.clear();
    std::filesystem::remove(dir.file("base/video/intro.avi"));
    const std::string half = dir.file("half.avi");
    std::ofstream(half, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    startWith(half);
    EXPECT_TRUE(boxes.records.empty());
    for (int frame = 0; frame < 110 && videoReady; ++frame) {
        updateIntroVideo(40);
        drawIntroVideo();
    }
}

}  // namespace
