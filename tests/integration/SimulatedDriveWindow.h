#pragma once
// The main window over the real audio library with a disc of noise in a virtual drive (a cue image,
// with a side file that makes it a simulated drive when one is given), and a private output folder.
// Test fixtures inherit it beside ::testing::Test and call closeWindow() in their TearDown, so that
// the window and the library go before the fixture's own members (message boxes, sound capture).

#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"
#include "support/MainWindowFixture.h"

#include "discgen/DiscImage.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class SimulatedDriveWindow {
protected:
    ~SimulatedDriveWindow() { closeWindow(); }
    // Closes the window, puts the previous library back and frees this one.
    void closeWindow();

    // Writes a disc of `trackSectors.size()` tracks of noise (seeds from `seed` on) as "disc.cue" with
    // `profile` as its side file (none when empty), then opens the library (its program folder,
    // where encoders are looked for first, is `libraryFolder`, or the window's folder when empty)
    // and the window over it.
    void openDisc(const std::vector<std::size_t>& trackSectors, std::uint32_t seed, const std::string& profile,
                  const QString& libraryFolder = {});
    // The PCM of the disc's track `index` (0-based).
    QByteArray track(std::size_t index) const;

    QTemporaryDir drives;
    QTemporaryDir output;
    QTemporaryDir windowFolder;
    discgen::DiscContent disc;
    std::unique_ptr<bass::AudioLibrary> audio;
    bass::AudioLibrary* previous = nullptr;
    std::unique_ptr<frmMain> window;
};

} // namespace testing_support
