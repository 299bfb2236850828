#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A WMA (wmav2 in ASF) file encoder on FFmpeg, fed 16-bit stereo PCM at 44.1 kHz. Tags can be set
// after opening and before the first data; the file is complete (and seekable) after close().
// The file is ours, not FFmpeg's: made without following a link or waiting on a named pipe
// (platform/files), written through FFmpeg's I/O callbacks, every write checked. Once a write has
// failed (a full disk) the file cannot be completed: every later call fails, and close() removes it.

#include "platform/files/OutputFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace bass::wma {

// The bit rates (bit/s) the encoder offers at 44.1 kHz stereo, highest first.
const std::vector<std::uint32_t>& offeredBitrates();

// The two FFmpeg parts a WMA file is made with, by name: the audio encoder and the file muxer.
struct Components {
    const char* encoder = "wmav2";
    const char* muxer = "asf";
};
// offeredBitrates() when this FFmpeg has both parts, else an empty list. Asks FFmpeg at each call.
std::vector<std::uint32_t> availableBitrates(const Components& parts = {});

class WmaEncoder {
public:
    enum class OpenError { None, Bitrate, File, Encoder };
    // A new encoder writing `path` (created, or emptied when a regular file is there). Null with
    // `error` set when it cannot start; when the file could not be made (OpenError::File),
    // `systemError` is the system's error number (ELOOP, ENXIO, EISDIR: a link, a named pipe or
    // device, a folder in the way), else 0.
    static std::unique_ptr<WmaEncoder> open(const std::string& path, std::uint32_t bitrate, bool tagsFollow,
                                            OpenError& error, int& systemError);
    ~WmaEncoder();
    WmaEncoder(const WmaEncoder&) = delete;
    WmaEncoder& operator=(const WmaEncoder&) = delete;

    // Records a tag; an empty name and text end the tags. False once data has been written.
    bool setTag(const std::string& name, const std::string& text);
    // Encodes interleaved 16-bit stereo PCM (whole frames). False on an encoder or file failure.
    bool write(const void* pcm, std::size_t bytes);
    // Encodes what is left (the last frame padded with silence) and finishes the file. False when the
    // file could not be completed; it is removed then.
    bool close();
    // The system's error number of the write, seek or close of the file that failed; 0 while none has.
    int fileError() const { return fileError_; }

private:
    WmaEncoder() = default;
    bool startFile();
    // Removes the file once it cannot be completed.
    void abandonFile();
    friend struct FileCallbacks; // FFmpeg's writes and seeks of the file
    bool encodeFrame(bool flush);
    bool drainPackets();

    struct FormatDeleter {
        void operator()(AVFormatContext* context) const;
    };
    struct IoDeleter {
        void operator()(AVIOContext* context) const;
    };
    struct CodecDeleter {
        void operator()(AVCodecContext* context) const;
    };
    struct FrameDeleter {
        void operator()(AVFrame* frame) const;
    };
    struct PacketDeleter {
        void operator()(AVPacket* packet) const;
    };
    platform::files::FileHandle file_; // none once closed
    std::string path_;
    int fileError_ = 0;
    std::unique_ptr<AVIOContext, IoDeleter> io_; // writes to file_
    std::unique_ptr<AVFormatContext, FormatDeleter> format_;
    std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
    std::unique_ptr<AVFrame, FrameDeleter> frame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    int streamIndex_ = 0;
    bool started_ = false;
    bool headerWritten_ = false;
    bool closed_ = false;
    std::vector<float> left_, right_;
    std::int64_t samplesSent_ = 0;
};

} // namespace bass::wma
