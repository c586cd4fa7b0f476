/*
 * Plays a video by turning elapsed time into a frame number and uploading that frame to the bound
 * texture at each draw. Opening a stream works out its length and frame time and sets videoReady
 * last, which update and draw test before touching the stream. Updating only moves the play
 * position; drawing decodes, swaps the colour order, uploads and puts up the quad. The state is
 * global, so one stream plays at a time.
 */
#include "gfx/intro_video.h"

#include <GL/gl.h>

#include "gfx/render_targets.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/video.h"

VideoStream* videoStream = nullptr;
int32_t videoWidth = 0;
int32_t videoHeight = 0;
int32_t videoLastFrame = 0;
int32_t videoMsPerFrame = 0;
uint8_t videoBits[VIDEO_BITMAP_SIZE * VIDEO_BITMAP_SIZE * 3];
int32_t videoElapsed = 0;
int32_t videoFrame = 0;
bool videoReady = false;

namespace {

constexpr int32_t maxFrameCount = 0x7fffffff;

// Closing also drops a stream that opened but failed a later step, so no failure leaves one half
// set up.
void refuse(const char* text) {
    platformMessageBox(text, "Error", MbOk | MbIconExclamation);
    closeIntroVideo();
}

}  // namespace

void initIntroVideo() {
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    openIntroVideo("base/video/intro.avi");
    // Allocates the texture's storage even when the open failed; the glTexSubImage2D of each later
    // frame can only replace texels that already exist.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, VIDEO_BITMAP_SIZE, VIDEO_BITMAP_SIZE, 0, GL_RGB, GL_UNSIGNED_BYTE, videoBits);
}

void openIntroVideo(const char* path) {
    closeIntroVideo();
    videoStream = videoOpenStream(gamePath(path).c_str());
    if (!videoStream) {
        refuse("Failed To Open The AVI Stream");
        return;
    }
    const VideoStreamInfo info = videoStreamInfo(videoStream);
    videoWidth = info.width;
    videoHeight = info.height;
    videoLastFrame = int32_t(info.frameCount > maxFrameCount ? maxFrameCount : info.frameCount);
    // The average frame time, rounded down: 100 frames over 3337 ms give 33 ms. An average below 1
    // ms becomes 0 and is refused below, which also keeps updateIntroVideo from dividing by zero.
    const int64_t totalMs = videoFrameTimeMs(videoStream, videoLastFrame);
    const int64_t msPerFrame = videoLastFrame > 0 ? totalMs / videoLastFrame : 0;
    videoMsPerFrame = int32_t(msPerFrame > 0 && msPerFrame <= maxFrameCount ? msPerFrame : 0);
    // Without frames or a frame time there is nothing to show, and the play
    // position could not be worked out.
    if (videoLastFrame <= 0 || videoMsPerFrame <= 0) {
        refuse("Failed To Open The AVI Stream");
        return;
    }
    if (!videoOpenDecoder(videoStream)) {
        refuse("Failed To Open The AVI Frame");
        return;
    }
    videoElapsed = 0;
    videoFrame = 0;
    videoReady = true;
}

void updateIntroVideo(int elapsedMilliseconds) {
    if (!videoReady) return;
    // The sum is taken in 64 bits so a large step cannot overflow. At 40 ms a frame and 100
    // frames, 90 ms shows frame 2, while 4000 ms gives frame 100, past the last index of 99, and
    // the video starts over from 0.
    const int64_t elapsed = int64_t(videoElapsed) + elapsedMilliseconds;
    const int64_t frame = elapsed / videoMsPerFrame;
    if (frame >= videoLastFrame || elapsed < 0) {
        videoFrame = 0;
        videoElapsed = 0;
        return;
    }
    videoElapsed = int32_t(elapsed);
    videoFrame = int32_t(frame);
}

void drawIntroVideo() {
    if (!videoReady) return;
    clearWindow(true);
    grabVideoFrame(videoFrame);
    glLoadIdentity();
    glBegin(GL_QUADS);
    // Texture row 0 is the bitmap's bottom row, so t = 0 goes to the lower corners and the picture
    // stands upright.
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(10.24f, 6.4f, -20.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-10.24f, 6.4f, -20.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-10.24f, -6.4f, -20.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(10.24f, -6.4f, -20.0f);
    glEnd();
    glFlush();
}

void grabVideoFrame(int32_t frame) {
    // A frame that cannot be decoded leaves the texture showing the last good one.
    if (!videoDrawFrame(videoStream, frame, videoBits, VIDEO_BITMAP_SIZE, VIDEO_BITMAP_SIZE)) return;
    // Swapping works in place, so it must run once per decoded frame: a second run over the same
    // bytes would put blue first again.
    swapRedBlue(videoBits);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, VIDEO_BITMAP_SIZE, VIDEO_BITMAP_SIZE, GL_RGB, GL_UNSIGNED_BYTE, videoBits);
}

void swapRedBlue(uint8_t* pixels) {
    for (int i = 0; i < VIDEO_BITMAP_SIZE * VIDEO_BITMAP_SIZE; ++i) {
        uint8_t* pixel = pixels + i * 3;
        const uint8_t blue = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = blue;
    }
}

void closeIntroVideo() {
    videoCloseStream(videoStream);
    videoStream = nullptr;
    videoReady = false;
}

void shutdownIntroVideo() { closeIntroVideo(); }
