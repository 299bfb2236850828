/*
 * Pulls packets from the container, feeds those of one audio stream to its decoder and adds up the
 * samples that come out. A failure before the decoder is open returns the result at once with
 * opened still false. A later error only clears a local flag and the loop goes on, so a damaged
 * file still gets a count of what could be decoded.
 */
#include "platform/media/AudioFileProbe.h"

#include <QFile>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform {
namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

DecodedAudio decodeAudioFile(const QString& path)
{
    DecodedAudio result;
    // Named through FFmpeg's file protocol: a name such as "http:x/TRACK1.mp3" is a file here.
    const QByteArray name = "file:" + QFile::encodeName(path);
    // Stays null when the open fails, so that early return has nothing to release.
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return result;
    const std::unique_ptr<AVFormatContext, InputCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return result;
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return result;
    const std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!codec || !packet || !frame || avcodec_parameters_to_context(codec.get(), format->streams[index]->codecpar) < 0)
        return result;
    codec->pkt_timebase = format->streams[index]->time_base; // the decoder trims the encoder's delay by it
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return result;
    result.opened = true;

    bool clean = true;
    // Takes every frame the decoder has ready; false on a decoding error.
    const auto drain = [&] {
        // EAGAIN means the decoder wants another packet, and EOF that it has been flushed empty;
        // both are normal ends.
        for (;;) {
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            // Counted per channel: a stereo frame of 1152 samples adds 1152, not 2304. A damaged
            // frame is counted too, before its flags end the drain.
            result.frames += frame->nb_samples;
            const bool damaged = frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT);
            av_frame_unref(frame.get());
            if (damaged)
                return false;
        }
    };
    int read = 0;
    while ((read = av_read_frame(format.get(), packet.get())) >= 0) {
        if (packet->stream_index == index) {
            // A packet marked corrupt is not sent to the decoder, so it adds nothing to the count.
            if ((packet->flags & AV_PKT_FLAG_CORRUPT) || avcodec_send_packet(codec.get(), packet.get()) < 0 || !drain())
                clean = false;
        }
        av_packet_unref(packet.get());
    }
    if (read != AVERROR_EOF)
        clean = false; // the container broke off
    // The null packet flushes the decoder. Without it, frames still held back for delay would be
    // missing from the count.
    if (avcodec_send_packet(codec.get(), nullptr) < 0 || !drain())
        clean = false;
    result.clean = clean;
    result.sampleRate = codec->sample_rate;
    return result;
}

} // namespace platform
