// Writes the demo disc (BIN/CUE with CD-TEXT) into the folder given as the only argument.

#include "discgen/DiscImage.h"
#include "discgen/Synth.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        discgen::DiscContent disc;
        disc.title = discgen::kDemoTitle;
        disc.performer = discgen::kDemoPerformer;
        for (const discgen::Piece& piece : discgen::demoPieces())
            disc.tracks.push_back({true, discgen::renderPiece(piece), piece.title, disc.performer});
        discgen::writeCueImage(folder, "Tamberlyn Demo Disc", disc);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
