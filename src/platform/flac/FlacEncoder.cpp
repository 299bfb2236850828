// FlacEncoder: libFLAC's stream encoder writing through callbacks to a file descriptor of ours, so
// that a failing write keeps the system's error number (a full disk is named as such). The file is
// written under a temporary name beside its own and renamed when finished, so an unfinished file
// (a failure, a crash, a kill) never stands under the track's name claiming the track's length.
#include "platform/flac/FlacEncoder.h"

#include "platform/files/OutputFile.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr unsigned kChannels = 2;
constexpr unsigned kBitsPerSample = 16;
constexpr unsigned kSampleRate = 44100;
constexpr std::size_t kFrameBytes = kChannels * kBitsPerSample / 8;

} // namespace

// Room left after STREAMINFO for the tags written once the file is complete: without it, tagging
// would rewrite the whole file. 4 KiB is the most TagLib leaves in place in a file of any size
// (more, in a file under 400 KB, it cuts back by rewriting the file).
constexpr unsigned kPaddingBytes = 4096;

struct MetadataDeleter {
    void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};

struct FlacEncoder::State {
    FLAC__StreamEncoder* encoder = nullptr; // owned; null when none
    // The padding block; libFLAC keeps a pointer to it until the encoder is finished or deleted.
    std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter> padding;
    platform::files::FileHandle file; // the temporary file; none when none is open
    std::string temporary; // its name; empty when none was made (or it has become the file)
    std::string path; // the file's own name, as the system takes it
    bool abandoned = false; // the callbacks refuse to write: the file is being removed
    int systemError = 0;
    QString error;
    unsigned char partial[kFrameBytes] = {}; // the start of a sample frame that waits for its rest
    std::size_t partialBytes = 0;
    std::vector<FLAC__int32> samples; // conversion buffer, reused
    std::uint64_t written = 0;

    void failWith(int number, const QString& text)
    {
        systemError = number;
        error = text;
    }
    void failFromSystem(const char* what)
    {
        const int number = errno;
        failWith(number, QString::fromLatin1(what) + QStringLiteral(": ") + qt_error_string(number));
    }
    // After libFLAC said no: the file's error when a callback failed, else the encoder's own state.
    void failFromEncoder()
    {
        if (error.isEmpty())
            failWith(0,
                     QStringLiteral("FLAC encoder: ")
                         + QString::fromLatin1(FLAC__stream_encoder_get_resolved_state_string(encoder)));
    }

    static FLAC__StreamEncoderWriteStatus onWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                  uint32_t, uint32_t, void* client)
    {
        auto* self = static_cast<State*>(client);
        if (self->abandoned)
            return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t n = ::write(self->file.get(), buffer + done, bytes - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC; // nothing taken and no reason given: the disk took no more
                self->failFromSystem("write");
                return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
            }
            done += std::size_t(n);
        }
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    static FLAC__StreamEncoderSeekStatus onSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client)
    {
        auto* self = static_cast<State*>(client);
        if (self->abandoned)
            return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
        if (::lseek(self->file.get(), off_t(offset), SEEK_SET) < 0) {
            self->failFromSystem("seek");
            return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
        }
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    }
    static FLAC__StreamEncoderTellStatus onTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client)
    {
        auto* self = static_cast<State*>(client);
        const off_t at = ::lseek(self->file.get(), 0, SEEK_CUR);
        if (at < 0) {
            self->failFromSystem("tell");
            return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
        }
        *offset = FLAC__uint64(at);
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

    // Hands `frames` whole sample frames at `bytes` to the encoder.
    bool encode(const unsigned char* bytes, std::size_t frames)
    {
        samples.resize(frames * kChannels);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
        if (!FLAC__stream_encoder_process_interleaved(encoder, samples.data(), uint32_t(frames))) {
            failFromEncoder();
            return false;
        }
        written += frames;
        return true;
    }
};

FlacEncoder::FlacEncoder()
    : state_(std::make_unique<State>())
{
}

FlacEncoder::~FlacEncoder()
{
    discard();
}

FlacEncoder::FlacEncoder(FlacEncoder&& other) noexcept
    : state_(std::exchange(other.state_, std::make_unique<State>()))
{
}

FlacEncoder& FlacEncoder::operator=(FlacEncoder&& other) noexcept
{
    if (this != &other) {
        discard();
        state_ = std::exchange(other.state_, std::make_unique<State>());
    }
    return *this;
}

bool FlacEncoder::open(const QString& path, int level, std::uint64_t totalSamples)
{
    discard();
    *state_ = State{};
    State& s = *state_;
    if (level < kLowestLevel || level > kHighestLevel) {
        s.failWith(0, QStringLiteral("FLAC compression level %1 is not 0 to 8").arg(level));
        return false;
    }
    s.encoder = FLAC__stream_encoder_new();
    if (!s.encoder) {
        s.failWith(ENOMEM, QStringLiteral("no memory for a FLAC encoder"));
        return false;
    }
    FLAC__stream_encoder_set_channels(s.encoder, kChannels);
    FLAC__stream_encoder_set_bits_per_sample(s.encoder, kBitsPerSample);
    FLAC__stream_encoder_set_sample_rate(s.encoder, kSampleRate);
    FLAC__stream_encoder_set_compression_level(s.encoder, uint32_t(level));
    if (totalSamples > 0)
        FLAC__stream_encoder_set_total_samples_estimate(s.encoder, totalSamples);
    s.padding.reset(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING));
    if (s.padding) {
        s.padding->length = kPaddingBytes;
        FLAC__StreamMetadata* blocks[] = {s.padding.get()};
        FLAC__stream_encoder_set_metadata(s.encoder, blocks, 1);
    }

    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0')) {
        s.failWith(ENOENT, QStringLiteral("open: no such file name"));
        discard();
        return false;
    }
    s.path = name.toStdString();
    // A link, named pipe or folder under the file's name is not replaced: the track fails.
    if (const int error = platform::files::checkReplaceable(s.path)) {
        s.failWith(error, QStringLiteral("open: ") + QString::fromStdString(platform::files::describe(error)));
        discard();
        return false;
    }
    platform::files::Temporary temporary = platform::files::createBeside(s.path);
    if (!temporary.file) {
        s.failWith(temporary.error,
                   QStringLiteral("open: ") + QString::fromStdString(platform::files::describe(temporary.error)));
        discard();
        return false;
    }
    s.file = std::move(temporary.file);
    s.temporary = std::move(temporary.path);
    // Writes the stream marker and STREAMINFO at once; finish() rewrites STREAMINFO through onSeek.
    if (FLAC__stream_encoder_init_stream(s.encoder, &State::onWrite, &State::onSeek, &State::onTell, nullptr, &s)
        != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        s.failFromEncoder();
        discard();
        return false;
    }
    return true;
}

bool FlacEncoder::write(const char* bytes, std::size_t count)
{
    State& s = *state_;
    if (!s.encoder || !s.file) {
        if (s.error.isEmpty())
            s.failWith(0, QStringLiteral("FLAC encoder: not open"));
        return false;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    if (s.partialBytes > 0) {
        const std::size_t take = std::min(kFrameBytes - s.partialBytes, count);
        std::copy(in, in + take, s.partial + s.partialBytes);
        s.partialBytes += take;
        in += take;
        count -= take;
        if (s.partialBytes < kFrameBytes)
            return true;
        s.partialBytes = 0;
        if (!s.encode(s.partial, 1))
            return false;
    }
    const std::size_t frames = count / kFrameBytes;
    if (frames > 0 && !s.encode(in, frames))
        return false;
    s.partialBytes = count - frames * kFrameBytes;
    std::copy(in + frames * kFrameBytes, in + count, s.partial);
    return true;
}

bool FlacEncoder::finish()
{
    State& s = *state_;
    if (!s.encoder || !s.file) {
        if (s.error.isEmpty())
            s.failWith(0, QStringLiteral("FLAC encoder: not open"));
        discard();
        return false;
    }
    if (!FLAC__stream_encoder_finish(s.encoder)) {
        s.failFromEncoder();
        discard();
        return false;
    }
    FLAC__stream_encoder_delete(std::exchange(s.encoder, nullptr));
    // On disk before it takes the name, so that even a crash of the system leaves no empty file there.
    if (const int error = platform::files::syncData(s.file.get())) {
        errno = error;
        s.failFromSystem("sync");
        discard();
        return false;
    }
    if (const int error = platform::files::moveInto(s.temporary, s.path)) {
        errno = error;
        s.failFromSystem("rename");
        discard();
        return false;
    }
    s.temporary.clear(); // complete: the file stays, under its own name
    s.file.reset(); // synced already: a failing close loses nothing
    return true;
}

void FlacEncoder::discard()
{
    if (!state_)
        return;
    State& s = *state_;
    s.abandoned = true;
    if (s.encoder)
        FLAC__stream_encoder_delete(std::exchange(s.encoder, nullptr));
    if (!s.temporary.empty())
        platform::files::removeIfSame(std::exchange(s.temporary, std::string()), s.file.get());
    s.file.reset();
    s.abandoned = false;
}

int FlacEncoder::systemError() const
{
    return state_->systemError;
}

QString FlacEncoder::error() const
{
    return state_->error;
}

std::uint64_t FlacEncoder::samplesWritten() const
{
    return state_->written;
}

} // namespace platform
