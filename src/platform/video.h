// Video files for the intro player: the first video stream of an AVI file,
// its frame count and timing, and its frames decoded one by one and stretched
// into a 24-bit bitmap laid out as a Windows DIB section is (rows from the
// bottom of the picture up, bytes blue, green, red). Implemented over
// libavformat, libavcodec and libswscale in video_ffmpeg.cpp; nothing outside
// src/platform sees them.
#pragma once
#include <cstdint>

struct VideoStream;

struct VideoStreamInfo {
    int32_t width = 0;        // frame rectangle
    int32_t height = 0;
    int64_t frameCount = 0;   // the stream's length in frames, as its header gives it
};

// Opens the file as AVI (no other container) and finds its first video
// stream; null for a missing or unreadable file or one without video.
VideoStream* videoOpenStream(const char* path);
VideoStreamInfo videoStreamInfo(const VideoStream* stream);
// The time of the start of a frame, in milliseconds from the start of the stream.
int64_t videoFrameTimeMs(const VideoStream* stream, int64_t frame);
// Sets up the decoder of the stream's codec; false when there is none or it
// refuses the stream.
bool videoOpenDecoder(VideoStream* stream);
// Decodes frame `frame` (counted from 0) and stretches it over the whole
// width x height bitmap. False, with the bitmap untouched, when there is no
// decoder, the frame is outside the stream or it cannot be decoded.
bool videoDrawFrame(VideoStream* stream, int64_t frame, uint8_t* bitmap, int width, int height);
// Closes the decoder and the file (null is fine).
void videoCloseStream(VideoStream* stream);

// Opens a file and draws up to maxFrames of its frames into a small bitmap,
// as the player would; the number of frames drawn, -1 when the file or its
// decoder does not open. For tests and fuzzing of damaged files.
int videoDrawAllFrames(const char* path, int maxFrames);
