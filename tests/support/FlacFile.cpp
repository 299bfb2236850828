/*
 * Runs libFLAC's decoder over a whole file. Its callbacks fill one Reading, reached through the
 * client pointer, and readFlac() then turns the outcome into a single error text. What was
 * gathered before a failure stays in the result.
 */
#include "support/FlacFile.h"

#include <FLAC/stream_decoder.h>

#include <QFile>

#include <memory>

namespace testing_support {
namespace {

struct Reading {
    FlacFile result;
    QString decodeError;
};

FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* client)
{
    auto* reading = static_cast<Reading*>(client);
    const unsigned channels = frame->header.channels;
    // libFLAC hands over one array per channel; stereo comes out as left 0, right 0, left 1, right
    // 1.
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
        for (unsigned c = 0; c < channels; ++c) {
            // Relies on samples that fit 16 bits: -2 becomes 0xFFFE and is appended as FE, FF.
            const auto sample = std::uint16_t(std::int16_t(buffer[c][i]));
            reading->result.pcm.append(char(sample & 0xFF));
            reading->result.pcm.append(char(sample >> 8));
        }
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    FlacFile& file = static_cast<Reading*>(client)->result;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    file.channels = info.channels;
    file.bitsPerSample = info.bits_per_sample;
    file.sampleRate = info.sample_rate;
    file.totalSamples = info.total_samples;
    file.maxBlockSize = info.max_blocksize;
    file.md5 = QByteArray(reinterpret_cast<const char*>(info.md5sum), 16);
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client)
{
    // Decoding can go on after an error, so a later one replaces this text.
    static_cast<Reading*>(client)->decodeError = QString::fromLatin1(FLAC__StreamDecoderErrorStatusString[status]);
}

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

} // namespace

FlacFile readFlac(const QString& path)
{
    Reading reading;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    // Has to precede the init call, as checking is off by default.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    if (FLAC__stream_decoder_init_file(decoder.get(), QFile::encodeName(path).constData(), onWrite, onMetadata, onError,
                                       &reading)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        reading.result.error = QStringLiteral("cannot open ") + path;
        return reading.result;
    }
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // The MD5 verdict exists only once all audio is decoded, and finish() returns it.
    const bool md5Matches = FLAC__stream_decoder_finish(decoder.get());
    // The most direct cause comes first: a damaged frame can spoil the MD5 too, and would
    // otherwise show up as a mere mismatch.
    if (!decoded)
        reading.result.error = QStringLiteral("not decodable");
    else if (!reading.decodeError.isEmpty())
        reading.result.error = reading.decodeError;
    else if (!md5Matches)
        reading.result.error = QStringLiteral("MD5 mismatch");
    return reading.result;
}

} // namespace testing_support
