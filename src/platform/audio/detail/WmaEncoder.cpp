#include "platform/audio/detail/WmaEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace bass::wma {
namespace {
constexpr int kRate = 44100;
constexpr int kIoBufferBytes = 32768;
} // namespace

// FFmpeg's writes and seeks of the encoder's file, each checked: the first failure is kept.
struct FileCallbacks {
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int write(void* opaque, const std::uint8_t* data, int bytes)
#else
    static int write(void* opaque, std::uint8_t* data, int bytes)
#endif
    {
        auto* self = static_cast<WmaEncoder*>(opaque);
        if (self->fileError_ != 0)
            return AVERROR(self->fileError_);
        if (const int error = platform::files::writeAll(self->file_.get(), data, std::size_t(std::max(bytes, 0)))) {
            self->fileError_ = error;
            return AVERROR(error);
        }
        return bytes;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<WmaEncoder*>(opaque);
        if (whence == AVSEEK_SIZE) {
            struct stat info { };
            return ::fstat(self->file_.get(), &info) == 0 ? std::int64_t(info.st_size) : AVERROR(errno);
        }
        const off_t at = ::lseek(self->file_.get(), off_t(offset), whence & ~AVSEEK_FORCE);
        if (at < 0) {
            if (self->fileError_ == 0)
                self->fileError_ = errno;
            return AVERROR(errno);
        }
        return at;
    }
};

void WmaEncoder::FormatDeleter::operator()(AVFormatContext* context) const
{
    avformat_free_context(context); // its I/O context is the encoder's own
}
void WmaEncoder::IoDeleter::operator()(AVIOContext* context) const
{
    av_freep(&context->buffer);
    avio_context_free(&context);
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
                                             OpenError& error, int& systemError)
{
    systemError = 0;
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

    // The file is opened here, never by FFmpeg by name: FFmpeg would take "tcp://host:port/..." or
    // "http://..." as an address and send the track there, and would follow links and wait on pipes.
    platform::files::Opened opened = platform::files::openForWriting(path, platform::files::OpenMode::Replace);
    if (!opened.file) {
        systemError = opened.error;
        error = OpenError::File;
        return nullptr;
    }
    encoder->file_ = std::move(opened.file);
    encoder->path_ = path;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, encoder.get(), nullptr,
                                                  &FileCallbacks::write, &FileCallbacks::seek)
                             : nullptr;
    if (!io) {
        av_free(buffer);
        encoder->abandonFile();
        error = OpenError::Encoder;
        return nullptr;
    }
    encoder->io_.reset(io);
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (!tagsFollow && !encoder->startFile()) {
        systemError = encoder->fileError_;
        error = systemError != 0 ? OpenError::File : OpenError::Encoder;
        encoder->abandonFile();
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
    if (!started_) {
        started_ = true;
        headerWritten_ = avformat_write_header(format_.get(), nullptr) >= 0;
    }
    return headerWritten_ && fileError_ == 0;
}

bool WmaEncoder::setTag(const std::string& name, const std::string& text)
{
    if (started_ || closed_)
        return false;
    if (name.empty() && text.empty())
        return startFile();
    if (name.empty())
        return false;
    // Several tags of one name (a track's artist IDs) are each kept, as the ASF writer writes them.
    return av_dict_set(&format_->metadata, name.c_str(), text.c_str(), AV_DICT_MULTIKEY) >= 0;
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
    return fileError_ == 0; // a write of the file may fail behind FFmpeg's buffer, unreported
}

bool WmaEncoder::close()
{
    if (closed_)
        return true;
    closed_ = true;
    if (!file_)
        return false;
    bool ok = startFile();
    if (ok && !left_.empty())
        ok = encodeFrame(false);
    ok = ok && encodeFrame(true);
    // The trailer rewrites the header with the file's length and flushes FFmpeg's buffer.
    ok = ok && av_write_trailer(format_.get()) >= 0 && io_->error >= 0 && fileError_ == 0;
    format_.reset();
    io_.reset();
    if (ok) {
        if (const int error = file_.close()) {
            fileError_ = error;
            ok = false;
        }
    }
    if (!ok)
        abandonFile();
    return ok;
}

void WmaEncoder::abandonFile()
{
    if (file_)
        platform::files::removeIfSame(path_, file_.get());
    else if (!path_.empty() && platform::files::checkReplaceable(path_) == 0)
        ::unlink(path_.c_str()); // ours, closed by a close that failed
    file_.reset();
}

} // namespace bass::wma
