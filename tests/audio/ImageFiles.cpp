#include "ImageFiles.h"

#include <FLAC/stream_encoder.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace audiotest {
namespace {

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}
void put16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};

} // namespace

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeWav(const std::string& path, const std::string& pcm, const WavFormat& format)
{
    std::string fmt;
    const unsigned blockAlign = format.channels * format.bits / 8;
    put16(fmt, format.extensible ? 0xFFFE : 1);
    put16(fmt, format.channels);
    put32(fmt, format.rate);
    put32(fmt, format.rate * blockAlign);
    put16(fmt, blockAlign);
    put16(fmt, format.bits);
    if (format.extensible) {
        put16(fmt, 22);
        put16(fmt, format.bits);
        put32(fmt, 3); // front left and right
        // KSDATAFORMAT_SUBTYPE_PCM: 00000001-0000-0010-8000-00aa00389b71
        fmt += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    }
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, std::uint32_t(fmt.size()));
    body += fmt;
    if (format.listChunk) {
        const std::string info =
            std::string("INFO") + "INAM" + std::string("\x05\x00\x00\x00", 4) + "Demo" + std::string(2, '\0');
        body += "LIST";
        put32(body, std::uint32_t(info.size()));
        body += info;
    }
    body += "data";
    put32(body, std::uint32_t(pcm.size()));
    body += pcm;
    if (pcm.size() % 2)
        body += '\0';
    std::string file = "RIFF";
    put32(file, std::uint32_t(body.size()));
    writeBytes(path, file + body);
}

void writeFlac(const std::string& path, const std::string& pcm)
{
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    const std::size_t frames = pcm.size() / 4;
    if (!encoder || !FLAC__stream_encoder_set_channels(encoder.get(), 2)
        || !FLAC__stream_encoder_set_bits_per_sample(encoder.get(), 16)
        || !FLAC__stream_encoder_set_sample_rate(encoder.get(), 44100)
        || !FLAC__stream_encoder_set_compression_level(encoder.get(), 5)
        || !FLAC__stream_encoder_set_total_samples_estimate(encoder.get(), frames)
        || FLAC__stream_encoder_init_file(encoder.get(), path.c_str(), nullptr, nullptr)
            != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        throw std::runtime_error("cannot start a FLAC encoder for " + path);
    std::vector<FLAC__int32> samples;
    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at < frames; at += kChunk) {
        const std::size_t n = std::min(kChunk, frames - at);
        samples.resize(n * 2);
        for (std::size_t i = 0; i < n * 2; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(pcm.data()) + (at * 2 + i) * 2;
            samples[i] = std::int16_t(std::uint16_t(p[0] | p[1] << 8));
        }
        if (!FLAC__stream_encoder_process_interleaved(encoder.get(), samples.data(), unsigned(n)))
            throw std::runtime_error("cannot encode " + path);
    }
    if (!FLAC__stream_encoder_finish(encoder.get()))
        throw std::runtime_error("cannot finish " + path);
}

} // namespace audiotest
