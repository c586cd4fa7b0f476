/*
 * Turns painted RGB pictures into an AVI file. The writer first sets up container, encoder, colour
 * converter and output file, then takes the pictures in order: each is converted to YUV, stamped
 * with its index as its time, and sent to the encoder, whose packets go straight into the
 * container. After the last picture the encoder is drained and only then is the trailer written.
 * Any failing step returns false, and the writer's destructor releases whatever had been created
 * by then.
 */
#include "avi_write.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace gen {

namespace {

// Everything one file needs, freed together whatever step failed.
struct AviWriter {
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* converter = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // Runs after a partly failed open too: the free functions accept null, and only the container
    // needs a check, because its pb is read. The output is closed before the context that holds it
    // goes. The stream belongs to the container and is freed with it.
    ~AviWriter() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(converter);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    bool open(const std::string& path, int width, int height, int framesPerSecond) {
        if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0) return false;
        // No library versions or dates in the file, so that it never changes.
        format->flags |= AVFMT_FLAG_BITEXACT;
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec) return false;
        stream = avformat_new_stream(format, nullptr);
        encoder = avcodec_alloc_context3(codec);
        if (!stream || !encoder) return false;
        encoder->width = width;
        encoder->height = height;
        // One tick is one frame, so a frame's index can serve directly as its timestamp.
        encoder->time_base = AVRational{1, framesPerSecond};
        encoder->framerate = AVRational{framesPerSecond, 1};
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->gop_size = framesPerSecond;
        // Without B-frames, packets leave the encoder in the order the pictures went in.
        encoder->max_b_frames = 0;
        encoder->thread_count = 1;
        // A fixed fine quantiser: the colours come back close to what was painted.
        encoder->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
        // Quality is given in lambda units, hence the factor; the quantiser itself is 2, near the
        // fine end of MPEG-4's 1 to 31.
        encoder->global_quality = FF_QP2LAMBDA * 2;
        // Some containers want the codec headers once, up front, instead of in the stream. The
        // flag has to be set before the encoder is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(encoder, codec, nullptr) < 0) return false;
        if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0) return false;
        // Only a request: writing the header may change the stream's time base, which is why
        // encode() rescales the packets.
        stream->time_base = encoder->time_base;

        converter = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!converter || !frame || !packet) return false;
        frame->format = encoder->pix_fmt;
        frame->width = width;
        frame->height = height;
        if (av_frame_get_buffer(frame, 0) < 0) return false;

        if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        return avformat_write_header(format, nullptr) >= 0;
    }

    // Sends a picture (or, with null, the end) and writes what the encoder gives back.
    bool encode(const AVFrame* picture) {
        if (avcodec_send_frame(encoder, picture) < 0) return false;
        for (;;) {
            int result = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants another picture first, EOF that it is fully drained.
            // Both are normal ends of the loop.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return false;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, ready for the
            // next round.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }

    bool writeFrame(const Image& picture, int index) {
        // The encoder may still hold a reference to the previous picture's buffer. This call gives
        // the frame a buffer of its own in that case, so the conversion doesn't overwrite data in
        // use.
        if (av_frame_make_writable(frame) < 0) return false;
        const uint8_t* planes[1] = {picture.pixels.data()};
        const int strides[1] = {picture.width * 3};
        sws_scale(converter, planes, strides, 0, picture.height, frame->data, frame->linesize);
        frame->pts = index;
        return encode(frame);
    }
};

}  // namespace

bool writeAvi(const std::string& path, int width, int height, int framesPerSecond, int frameCount,
              const FramePainter& paint) {
    // Sizes must be even because YUV 4:2:0 stores one colour sample for each 2 x 2 block of
    // pixels.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || framesPerSecond <= 0 || frameCount < 0) return false;
    if (!makeParentDirs(path)) return false;
    av_log_set_level(AV_LOG_ERROR);
    AviWriter writer;
    if (!writer.open(path, width, height, framesPerSecond)) return false;
    // One picture is reused for the whole film, so the painter finds the previous frame's pixels
    // in it and must cover what it doesn't want to keep.
    Image picture(width, height, 3);
    for (int i = 0; i < frameCount; ++i) {
        paint(i, picture);
        if (!writer.writeFrame(picture, i)) return false;
    }
    // Packets the encoder still holds come out here, so this has to precede the trailer.
    if (!writer.encode(nullptr)) return false;
    return av_write_trailer(writer.format) == 0;
}

}  // namespace gen
