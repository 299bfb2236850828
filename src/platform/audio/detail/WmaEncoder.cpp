#include "platform/audio/detail/WmaEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace bass::wma {
namespace {
constexpr int kRate = 44100;
}

void WmaEncoder::FormatDeleter::operator()(AVFormatContext* context) const
{
    if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}
void WmaEncoder::CodecDeleter::operator()(AVCodecContext* context) const
{
    avcodec_free_context(&context);
}
void WmaEncoder::FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}
void WmaEncoder::PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

const std::vector<std::uint32_t>& offeredBitrates()
{
    static const std::vector<std::uint32_t> rates = {320000, 256000, 192000, 160000, 128000,
                                                     96000,  64000,  48000,  32000};
    return rates;
}

std::vector<std::uint32_t> availableBitrates(const Components& parts)
{
    const AVCodec* codec = parts.encoder ? avcodec_find_encoder_by_name(parts.encoder) : nullptr;
    const AVOutputFormat* muxer = parts.muxer ? av_guess_format(parts.muxer, nullptr, nullptr) : nullptr;
    if (!codec || !av_codec_is_encoder(codec) || !muxer)
        return {};
    return offeredBitrates();
}

std::unique_ptr<WmaEncoder> WmaEncoder::open(const std::string& path, std::uint32_t bitrate, bool tagsFollow,
                                             OpenError& error)
{
    const auto& rates = offeredBitrates();
    if (std::find(rates.begin(), rates.end(), bitrate) == rates.end()) {
        error = OpenError::Bitrate;
        return nullptr;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    const AVOutputFormat* asf = av_guess_format("asf", nullptr, nullptr);
    if (!codec || !asf) {
        error = OpenError::Encoder;
        return nullptr;
    }
    std::unique_ptr<WmaEncoder> encoder(new WmaEncoder);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, asf, nullptr, path.c_str()) < 0 || !format) {
        error = OpenError::Encoder;
        return nullptr;
    }
    encoder->format_.reset(format);
    encoder->codec_.reset(avcodec_alloc_context3(codec));
    encoder->frame_.reset(av_frame_alloc());
    encoder->packet_.reset(av_packet_alloc());
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!encoder->codec_ || !encoder->frame_ || !encoder->packet_ || !stream) {
        error = OpenError::Encoder;
        return nullptr;
    }
    AVCodecContext* context = encoder->codec_.get();
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = kRate;
    context->bit_rate = bitrate;
    av_channel_layout_default(&context->ch_layout, 2);
    context->time_base = {1, kRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, context) < 0) {
        error = OpenError::Encoder;
        return nullptr;
    }
    stream->time_base = {1, kRate};
    encoder->streamIndex_ = stream->index;
    // Packets just big enough for one frame keep padding (and small files) small.
    av_opt_set_int(format->priv_data, "packet_size", std::max(context->block_align + 40, 100), 0);

    // Always a local file: FFmpeg would take "tcp://host:port/..." or "http://..." as an address
    // and send the track there.
    const std::string localFile = "file:" + path;
    if (avio_open(&format->pb, localFile.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = OpenError::File;
        return nullptr;
    }
    encoder->fileOpen_ = true;
    if (!tagsFollow && !encoder->startFile()) {
        error = OpenError::File;
        return nullptr;
    }
    error = OpenError::None;
    return encoder;
}

WmaEncoder::~WmaEncoder()
{
    close();
}

bool WmaEncoder::startFile()
{
    if (started_)
        return true;
    started_ = true;
    return avformat_write_header(format_.get(), nullptr) >= 0;
}

bool WmaEncoder::setTag(const std::string& name, const std::string& text)
{
    if (started_ || closed_)
        return false;
    if (name.empty() && text.empty())
        return startFile();
    if (name.empty())
        return false;
    return av_dict_set(&format_->metadata, name.c_str(), text.c_str(), 0) >= 0;
}

bool WmaEncoder::drainPackets()
{
    for (;;) {
        const int result = avcodec_receive_packet(codec_.get(), packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        packet_->stream_index = streamIndex_;
        av_packet_rescale_ts(packet_.get(), codec_->time_base, format_->streams[streamIndex_]->time_base);
        if (av_interleaved_write_frame(format_.get(), packet_.get()) < 0)
            return false;
    }
}

bool WmaEncoder::encodeFrame(bool flush)
{
    if (flush) {
        if (avcodec_send_frame(codec_.get(), nullptr) < 0)
            return false;
        return drainPackets();
    }
    const int frameSize = codec_->frame_size;
    AVFrame* frame = frame_.get();
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = kRate;
    frame->nb_samples = frameSize;
    av_channel_layout_copy(&frame->ch_layout, &codec_->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0)
        return false;
    const int available = int(std::min<std::size_t>(left_.size(), std::size_t(frameSize)));
    auto* l = reinterpret_cast<float*>(frame->data[0]);
    auto* r = reinterpret_cast<float*>(frame->data[1]);
    std::fill(l, l + frameSize, 0.0f);
    std::fill(r, r + frameSize, 0.0f);
    std::copy_n(left_.begin(), available, l);
    std::copy_n(right_.begin(), available, r);
    left_.erase(left_.begin(), left_.begin() + available);
    right_.erase(right_.begin(), right_.begin() + available);
    frame->pts = samplesSent_;
    samplesSent_ += frameSize;
    if (avcodec_send_frame(codec_.get(), frame) < 0)
        return false;
    return drainPackets();
}

bool WmaEncoder::write(const void* pcm, std::size_t bytes)
{
    if (closed_ || !startFile())
        return false;
    const auto* samples = static_cast<const std::int16_t*>(pcm);
    const std::size_t frames = bytes / 4;
    for (std::size_t i = 0; i < frames; ++i) {
        left_.push_back(float(samples[i * 2]) / 32768.0f);
        right_.push_back(float(samples[i * 2 + 1]) / 32768.0f);
    }
    while (left_.size() >= std::size_t(codec_->frame_size))
        if (!encodeFrame(false))
            return false;
    return true;
}

bool WmaEncoder::close()
{
    if (closed_)
        return true;
    closed_ = true;
    if (!fileOpen_)
        return false;
    bool ok = startFile();
    if (ok && !left_.empty())
        ok = encodeFrame(false);
    ok = ok && encodeFrame(true);
    ok = ok && av_write_trailer(format_.get()) >= 0;
    format_.reset();
    return ok;
}

} // namespace bass::wma
