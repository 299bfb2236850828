#pragma once
// FlacEncoder: one FLAC file written by libFLAC's stream encoder in this process, from 16-bit
// stereo 44.1 kHz PCM. Owns the encoder and the file: the file is written as the PCM arrives under
// a temporary name beside its own ("<name>.XXXXXX.part", made with open(2): no shell, no other
// program), and completed by finish(), which rewrites STREAMINFO with the number of samples and the
// MD5 of the audio, puts the data on disk and renames the file to its own name. An encoder that goes
// without finish() (a failure, an early return) removes its file, and one that is killed leaves only
// the ".part" file: no file stands under the track's name that a player would take for a whole one.
// Move-only; one thread at a time; every call blocks on the file.

#include <QString>

#include <cstdint>
#include <memory>

namespace platform {

class FlacEncoder {
public:
    static constexpr int kLowestLevel = 0; // fastest
    static constexpr int kHighestLevel = 8; // smallest files

    FlacEncoder();
    ~FlacEncoder();
    FlacEncoder(FlacEncoder&&) noexcept;
    FlacEncoder& operator=(FlacEncoder&&) noexcept;
    FlacEncoder(const FlacEncoder&) = delete;
    FlacEncoder& operator=(const FlacEncoder&) = delete;

    // Starts the file that finish() will put at `path` and writes the stream's header. A file already
    // at `path` stays as it is until then; a symbolic link, named pipe or folder there fails the
    // call (ELOOP, ENXIO, EISDIR) and is left alone. `level` is libFLAC's compression level, 0 to 8;
    // `totalSamples` the samples per channel expected, 0 when not known (the count written is stored
    // at finish() either way). False with error() set when the file cannot be made; nothing is left
    // on disk then.
    bool open(const QString& path, int level, std::uint64_t totalSamples);
    // Encodes interleaved little-endian 16-bit stereo PCM. Any byte count: a part of a sample frame
    // waits for the rest in the next call. False with error() set when the file or the encoder fails.
    bool write(const char* bytes, std::size_t count);
    // Encodes what is left, completes STREAMINFO, syncs and closes the file and gives it its name,
    // replacing what had it. False with error() set when that fails; the file is removed then. A trailing part of a
    // sample frame (1 to 3 bytes, which no whole CD stream delivers) cannot be stored and is left out.
    bool finish();
    // Stops, closes and removes the file. Also what the destructor does before finish().
    void discard();

    // The last failure: the system's error number of the file operation that failed (errno), 0 when
    // libFLAC itself failed; and a text for people.
    int systemError() const;
    QString error() const;
    // Samples per channel handed to the encoder so far.
    std::uint64_t samplesWritten() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
