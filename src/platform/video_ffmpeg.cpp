#include "platform/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

struct VideoStream {
    AVFormatContext* format = nullptr;
    int streamIndex = -1;
    AVCodecContext* decoder = nullptr;
    AVFrame* frame = nullptr;     // the frame decoded last
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int64_t decodedFrame = -1;    // index of the frame held in `frame`, -1 for none
    bool draining = false;        // the file is read to its end; the decoder gives what it holds
    std::vector<uint8_t> topDown; // one stretched picture, top row first
};

namespace {

// Playing on means decoding the next few frames; anything further, or
// backwards, is a seek to the key frame before it.
constexpr int64_t maxFramesDecodedForward = 50;

AVStream* videoTrack(const VideoStream* stream) { return stream->format->streams[stream->streamIndex]; }

int64_t streamStart(const AVStream* track) { return track->start_time == AV_NOPTS_VALUE ? 0 : track->start_time; }

// Stamps come from the file: their sums and differences wrap instead of overflowing.
int64_t wrappingSum(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
int64_t wrappingDifference(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }

// AVI stamps every video frame with its number in the stream's time base.
int64_t frameIndexOf(const VideoStream* stream, const AVFrame* frame) {
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) return stream->decodedFrame + 1;
    return wrappingDifference(stamp, streamStart(videoTrack(stream)));
}

bool seekTo(VideoStream* stream, int64_t frame) {
    const int64_t stamp = wrappingSum(frame, streamStart(videoTrack(stream)));
    if (av_seek_frame(stream->format, stream->streamIndex, stamp, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(stream->decoder);
    stream->decodedFrame = -1;
    stream->draining = false;
    return true;
}

// Decodes until `frame` (or the first frame after it, when it is missing) is
// in stream->frame. The file's end bounds the loop.
bool decodeUpTo(VideoStream* stream, int64_t frame) {
    for (;;) {
        int result = avcodec_receive_frame(stream->decoder, stream->frame);
        if (result == 0) {
            stream->decodedFrame = frameIndexOf(stream, stream->frame);
            if (stream->decodedFrame >= frame) return true;
            continue;
        }
        if (result != AVERROR(EAGAIN) || stream->draining) return false;
        if (av_read_frame(stream->format, stream->packet) < 0) {
            stream->draining = true;
            avcodec_send_packet(stream->decoder, nullptr);
            continue;
        }
        // A damaged packet is skipped; the decoder goes on with the next one.
        if (stream->packet->stream_index == stream->streamIndex) avcodec_send_packet(stream->decoder, stream->packet);
        av_packet_unref(stream->packet);
    }
}

bool stretchInto(VideoStream* stream, uint8_t* bitmap, int width, int height) {
    const AVFrame* picture = stream->frame;
    if (picture->width <= 0 || picture->height <= 0) return false;
    stream->scaler = sws_getCachedContext(stream->scaler, picture->width, picture->height, AVPixelFormat(picture->format),
                                          width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!stream->scaler) return false;
    const size_t rowBytes = size_t(width) * 3;
    stream->topDown.resize(rowBytes * size_t(height));
    uint8_t* planes[4] = {stream->topDown.data(), nullptr, nullptr, nullptr};
    int strides[4] = {int(rowBytes), 0, 0, 0};
    if (sws_scale(stream->scaler, picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
        return false;
    // The bitmap keeps its rows as a DIB does, bottom row first.
    for (int row = 0; row < height; ++row)
        std::memcpy(bitmap + size_t(height - 1 - row) * rowBytes, stream->topDown.data() + size_t(row) * rowBytes, rowBytes);
    return true;
}

}  // namespace

VideoStream* videoOpenStream(const char* path) {
    // The game keeps no log; a damaged file is answered by the results alone.
    av_log_set_level(AV_LOG_QUIET);
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi || !path) return nullptr;
    AVDictionary* options = nullptr;
    // A plain file, whatever the name looks like: no network or other protocols.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    int result = avformat_open_input(&format, path, avi, &options);
    av_dict_free(&options);
    if (result < 0) return nullptr;

    int streamIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (streamIndex < 0 && format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) streamIndex = int(i);
        else format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (streamIndex < 0) {
        avformat_close_input(&format);
        return nullptr;
    }
    auto* stream = new VideoStream;
    stream->format = format;
    stream->streamIndex = streamIndex;
    return stream;
}

VideoStreamInfo videoStreamInfo(const VideoStream* stream) {
    VideoStreamInfo info;
    if (!stream) return info;
    const AVStream* track = videoTrack(stream);
    info.width = track->codecpar->width;
    info.height = track->codecpar->height;
    info.frameCount = track->nb_frames > 0 ? track->nb_frames : 0;
    return info;
}

int64_t videoFrameTimeMs(const VideoStream* stream, int64_t frame) {
    if (!stream) return 0;
    const AVRational base = videoTrack(stream)->time_base;
    if (base.num <= 0 || base.den <= 0) return 0;
    int64_t ms = av_rescale_q(frame, base, AVRational{1, 1000});
    return ms == AV_NOPTS_VALUE ? 0 : ms;
}

bool videoOpenDecoder(VideoStream* stream) {
    if (!stream || stream->decoder) return stream && stream->decoder;
    const AVCodecParameters* parameters = videoTrack(stream)->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return false;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder) return false;
    decoder->thread_count = 1;
    if (avcodec_parameters_to_context(decoder, parameters) < 0 || avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        return false;
    }
    stream->frame = av_frame_alloc();
    stream->packet = av_packet_alloc();
    if (!stream->frame || !stream->packet) {
        av_frame_free(&stream->frame);
        av_packet_free(&stream->packet);
        avcodec_free_context(&decoder);
        return false;
    }
    stream->decoder = decoder;
    return true;
}

bool videoDrawFrame(VideoStream* stream, int64_t frame, uint8_t* bitmap, int width, int height) {
    if (!stream || !stream->decoder || !bitmap || width <= 0 || height <= 0) return false;
    if (frame < 0 || frame >= videoStreamInfo(stream).frameCount) return false;
    if (stream->decodedFrame != frame) {
        const bool playingOn = stream->decodedFrame >= 0 && frame > stream->decodedFrame &&
                               frame - stream->decodedFrame <= maxFramesDecodedForward;
        const bool fromTheStart = stream->decodedFrame < 0 && !stream->draining && frame <= maxFramesDecodedForward;
        if (!playingOn && !fromTheStart && !seekTo(stream, frame)) return false;
        if (!decodeUpTo(stream, frame)) return false;
    }
    return stretchInto(stream, bitmap, width, height);
}

void videoCloseStream(VideoStream* stream) {
    if (!stream) return;
    sws_freeContext(stream->scaler);
    av_frame_free(&stream->frame);
    av_packet_free(&stream->packet);
    avcodec_free_context(&stream->decoder);
    avformat_close_input(&stream->format);
    delete stream;
}

int videoDrawAllFrames(const char* path, int maxFrames) {
    VideoStream* stream = videoOpenStream(path);
    if (!stream || !videoOpenDecoder(stream)) {
        videoCloseStream(stream);
        return -1;
    }
    std::vector<uint8_t> bitmap(256 * 256 * 3);
    const int64_t count = videoStreamInfo(stream).frameCount;
    int drawn = 0;
    for (int64_t frame = 0; frame < count && frame < maxFrames; ++frame)
        if (videoDrawFrame(stream, frame, bitmap.data(), 256, 256)) ++drawn;
    videoCloseStream(stream);
    return drawn;
}
