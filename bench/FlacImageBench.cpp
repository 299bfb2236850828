// A 74-minute FLAC + cue image (synthesised music, 20 tracks) ripped to WAV files by the library
// (the sheet parsed, the FLAC decoded beneath libcdio-paranoia with full correction), side by side
// with `flac -d` of the same file followed by splitting the WAV at the sheet's track starts.
//
// Usage: tamberlyn-flac-image-bench [minutes] (default 74). Needs the `flac` program.

#include "BenchSupport.h"
#include "discgen/Synth.h"
#include "platform/audio/SystemAudioLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace bass;
// Bytes of audio in one CD sector: 588 stereo frames of 4 bytes.
constexpr std::size_t kSector = 2352;
constexpr std::size_t kTracks = 20;

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void put32(std::ofstream& out, std::uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

void writeHeader(std::ofstream& out, std::uint32_t dataBytes)
{
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes before and including itself: the 44-byte header less 8
    // is 36, plus the audio.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    const char format[16] = {1, 0, 2, 0, char(0x44), char(0xAC), 0, 0, char(0x10), char(0xB1), 2, 0, 4, 0, 16, 0};
    out.write(format, 16);
    out.write("data", 4);
    put32(out, dataBytes);
}

// The demo disc's pieces over and over, `sectors` long, as one WAV file.
void writeMusicWav(const std::string& path, std::size_t sectors)
{
    // Each piece is rendered once and then written as often as needed, so memory depends on the
    // pieces and not on the length of the disc.
    std::vector<std::vector<std::uint8_t>> pieces;
    for (const discgen::Piece& piece : discgen::demoPieces())
        pieces.push_back(discgen::renderPiece(piece));
    std::ofstream out(path, std::ios::binary);
    writeHeader(out, std::uint32_t(sectors * kSector));
    std::size_t written = 0;
    for (std::size_t p = 0; written < sectors; p = (p + 1) % pieces.size()) {
        // Only whole sectors are copied, so a piece's last partial sector is dropped. The final
        // piece is cut to what is left: with 300 sectors to go, a piece of 1,000 gives 300, and
        // the file ends at exactly the length its header states.
        const std::size_t n = std::min(pieces[p].size() / kSector, sectors - written);
        out.write(reinterpret_cast<const char*>(pieces[p].data()), std::streamsize(n * kSector));
        written += n;
    }
}

// Track starts in sectors: uneven lengths, as on a real album.
std::vector<std::size_t> trackStarts(std::size_t total)
{
    // The weights repeat as 3, 5, 7, 4, 6, so twenty tracks add up to 100. For 333,000 sectors the
    // first track gets 9,990 and the second 16,650, which puts the starts at 0, 9,990 and 26,640.
    // The divisions round down; the sectors lost that way fall to the last track, which runs to
    // the end of the disc.
    std::vector<std::size_t> starts;
    std::size_t weightSum = 0;
    for (std::size_t t = 0; t < kTracks; ++t)
        weightSum += 3 + (t * 7) % 5;
    std::size_t at = 0;
    for (std::size_t t = 0; t < kTracks; ++t) {
        starts.push_back(at);
        at += total * (3 + (t * 7) % 5) / weightSum;
    }
    return starts;
}

// Formats a sector offset as minutes, seconds and frames for the cue sheet, with 75 frames a
// second and 4,500 a minute. Sector 9,990 becomes 02:13:15: two minutes are 9,000, thirteen
// seconds 975, and 15 remain.
std::string msf(std::size_t sectors)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02zu:%02zu:%02zu", sectors / 4500, (sectors / 75) % 60, sectors % 75);
    return text;
}

// The peer's second step: the decoded WAV cut at the track starts into one WAV file per track.
int splitWav(const std::string& wav, const std::vector<std::size_t>& starts, std::size_t total,
             const std::string& outputFolder)
{
    std::ifstream in(wav, std::ios::binary);
    // Skips the header of the decoded file. The tracks follow each other without gaps, so the
    // reads simply continue and no further seek is needed.
    in.seekg(44);
    std::vector<char> buffer(1 << 20);
    for (std::size_t t = 0; t < starts.size(); ++t) {
        // A track ends where the next one starts; the last ends at the disc's total.
        const std::size_t bytes = ((t + 1 < starts.size() ? starts[t + 1] : total) - starts[t]) * kSector;
        std::ofstream out(outputFolder + "/TRACK" + std::to_string(t + 1) + ".WAV", std::ios::binary);
        writeHeader(out, std::uint32_t(bytes));
        for (std::size_t left = bytes; left > 0;) {
            const std::size_t n = std::min(left, buffer.size());
            // A read that comes up short sets the stream's fail state, so a decoded file that ends
            // too early stops the split with 1.
            if (!in.read(buffer.data(), std::streamsize(n)))
                return 1;
            out.write(buffer.data(), std::streamsize(n));
            left -= n;
        }
    }
    return 0;
}

// Compares the two rips track by track from byte 44 on. The headers are left out because the
// library's rip writes zeros there while splitWav writes real ones.
bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b)
{
    for (std::size_t t = 1; t <= kTracks; ++t) {
        const std::string name = "TRACK" + std::to_string(t) + ".WAV";
        std::ifstream x(a / name, std::ios::binary), y(b / name, std::ios::binary);
        x.seekg(44);
        y.seekg(44);
        std::vector<char> p(1 << 20), q(1 << 20);
        while (x && y) {
            x.read(p.data(), std::streamsize(p.size()));
            y.read(q.data(), std::streamsize(q.size()));
            // The last block is usually shorter than the buffer, so gcount gives the bytes to
            // compare. Different counts mean different lengths.
            if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin()))
                return false;
        }
        // Catches a track that could be opened on one side only, for which the loop above never
        // runs.
        if (bool(x) != bool(y))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t minutes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 74;
    const std::size_t total = minutes * 60 * 75;
    const double audioSeconds = double(minutes) * 60.0;
    char pattern[] = "/tmp/tamberlyn-flac-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path root = pattern;
    const std::filesystem::path image = root / "image", ours = root / "ours", peer = root / "peer";
    for (const auto& folder : {image, ours, peer})
        std::filesystem::create_directories(folder);

    std::printf("Rip of a %zu-minute FLAC + cue image to WAV, %zu tracks (2 cores shared machine)\n", minutes, kTracks);
    writeMusicWav((root / "source.wav").string(), total);
    const bench::ChildResult encode = bench::runProgram(
        root, {"flac", "-s", "-5", "-f", "-o", (image / "album.flac").string(), (root / "source.wav").string()});
    // Both sides start from the FLAC file, so the source WAV is removed to free its disk space.
    std::filesystem::remove(root / "source.wav");
    // This also covers a missing flac program, for which the child exits with 127.
    if (encode.exitStatus != 0) {
        std::fprintf(stderr, "flac could not encode the image\n");
        return 1;
    }
    const std::vector<std::size_t> starts = trackStarts(total);
    {
        // The block closes the sheet, and so flushes it, before the child that reads it is
        // started.
        std::ofstream sheet(image / "album.cue", std::ios::binary);
        sheet << "REM COMMENT \"benchmark\"\r\nPERFORMER \"Bench\"\r\nTITLE \"Seventy-Four\"\r\nFILE \"album.flac\" "
                 "WAVE\r\n";
        // Track numbers have two digits: index 8 gives 09 and index 9 gives 10.
        for (std::size_t t = 0; t < starts.size(); ++t)
            sheet << "  TRACK " << (t < 9 ? "0" : "") << t + 1 << " AUDIO\r\n    INDEX 01 " << msf(starts[t]) << "\r\n";
    }

    const bench::ChildResult mine = bench::runInChild([&] { return bench::ripAllTracksToWav(image, ours); });
    const bench::ChildResult decode = bench::runProgram(
        peer, {"flac", "-d", "-s", "-f", "-o", (peer / "album.wav").string(), (image / "album.flac").string()});
    // The split runs in a child as well, so both of the peer's steps are measured in the same way
    // and their times can be added.
    const bench::ChildResult split =
        bench::runInChild([&] { return splitWav((peer / "album.wav").string(), starts, total, peer.string()); });
    const double peerWall = decode.wallSeconds + split.wallSeconds;

    std::printf(
        "  library (FLAC image -> WAV, paranoia): %6.1f s, %6.1fx real time, CPU %5.1f s, peak RSS %ld KB, exit %d\n",
        mine.wallSeconds, audioSeconds / mine.wallSeconds, mine.cpuSeconds, mine.peakResidentKb, mine.exitStatus);
    std::printf("  flac -d + split:                       %6.1f s, %6.1fx real time, CPU %5.1f s (decode %.1f s, split "
                "%.1f s), exit %d/%d\n",
                peerWall, audioSeconds / peerWall, decode.cpuSeconds + split.cpuSeconds, decode.wallSeconds,
                split.wallSeconds, decode.exitStatus, split.exitStatus);
    // The files are compared after both sides have finished, so the comparison is in none of the
    // timings.
    std::printf("  speed ratio library / peer: %.2f; tracks identical: %s\n", peerWall / mine.wallSeconds,
                sameFiles(ours, peer) ? "yes" : "NO");
    std::filesystem::remove_all(root);
    return 0;
}
