// The intro video player: an AVI file shown as a texture on one quad. Each
// frame is stretched into a 256 x 256 bitmap and copied into the texture that
// was bound when the player was set up. The game's flow does not start it.
#pragma once
#include <cstdint>

struct VideoStream;

constexpr int VIDEO_BITMAP_SIZE = 256;

extern VideoStream* videoStream;
extern int32_t videoWidth;
extern int32_t videoHeight;
extern int32_t videoLastFrame;    // the stream's length in frames
extern int32_t videoMsPerFrame;
// The bitmap every frame is stretched into: 256 x 256 pixels of blue, green,
// red, bottom row first, as a 24-bit DIB section holds them.
extern uint8_t videoBits[VIDEO_BITMAP_SIZE * VIDEO_BITMAP_SIZE * 3];
extern int32_t videoElapsed;      // milliseconds into the current pass of the video
extern int32_t videoFrame;        // the frame to show
// True between an open that succeeded and the close. A stream that could not
// be opened or decoded leaves the player inert: update and draw do nothing.
extern bool videoReady;

// With a texture bound: opens "base/video/intro.avi" and defines the texture.
void initIntroVideo();
// Opens the file and sets up its decoding; a failure is shown in a message box.
void openIntroVideo(const char* path);
void updateIntroVideo(int elapsedMilliseconds);
void drawIntroVideo();
void shutdownIntroVideo();

void grabVideoFrame(int32_t frame);
void swapRedBlue(uint8_t* pixels);
void closeIntroVideo();
