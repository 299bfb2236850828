#include "MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <memory>

namespace audiotest {
namespace {

struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

MediaInfo probeMedia(const std::string& path)
{
    MediaInfo info;
    av_log_set_level(AV_LOG_ERROR); // FFmpeg's notes on encoder delay are no failure here
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return info;
    std::unique_ptr<AVFormatContext, InputDeleter> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return info;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return info;
    info.opened = true;
    info.duration = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    info.fileBitrate = format->bit_rate;
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    info.streamBitrate = parameters->bit_rate;
    info.codec = avcodec_get_name(parameters->codec_id);
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(format->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
        info.tags[entry->key] = entry->value;
    while ((entry = av_dict_get(format->streams[index]->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
        info.tags[entry->key] = entry->value;

    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    if (!decoder || !codec || avcodec_parameters_to_context(codec.get(), parameters) < 0
        || avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return info;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    long long samples = 0;
    auto drain = [&] {
        int received = 0;
        while ((received = avcodec_receive_frame(codec.get(), frame.get())) == 0) {
            samples += frame->nb_samples;
            if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT))
                ++info.decodeErrors;
            av_frame_unref(frame.get());
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF)
            ++info.decodeErrors;
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            if (avcodec_send_packet(codec.get(), packet.get()) >= 0)
                drain();
            else
                ++info.decodeErrors;
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    if (codec->sample_rate > 0)
        info.decodedSeconds = double(samples) / codec->sample_rate;
    return info;
}

} // namespace audiotest
