// A process that starts a FLAC file as a rip does and is then killed by the test: it opens the
// encoder on the path given, encodes a few blocks of a one-minute track, says "ready" on standard
// output and waits to be killed.
#include "platform/flac/FlacEncoder.h"

#include <QString>
#include <cstdio>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    platform::FlacEncoder encoder;
    if (!encoder.open(QString::fromLocal8Bit(argv[1]), 5, 44100 * 60)) {
        std::fprintf(stderr, "%s\n", encoder.error().toLocal8Bit().constData());
        return 1;
    }
    std::vector<char> block(20000);
    for (int round = 0; round < 50; ++round) {
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = char((i * 7 + std::size_t(round)) & 0xFF);
        if (!encoder.write(block.data(), block.size()))
            return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
