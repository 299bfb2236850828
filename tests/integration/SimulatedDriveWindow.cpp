/*
 * Sets up and takes down a main window over an audio library that reads a generated disc image
 * from a temporary folder. Opening goes image, library, window, because the library is given the
 * folder and the window loads over the installed library. Closing takes the window away first,
 * then the library; `previous` carries the displaced library from one to the other.
 */
#include "SimulatedDriveWindow.h"

#include <gtest/gtest.h>

#include <fstream>

namespace testing_support {

void SimulatedDriveWindow::closeWindow()
{
    // Runs twice for a fixture that also calls it in TearDown; the null checks make the second
    // pass do nothing.
    if (window) {
        window->close();
        window.reset();
    }
    if (previous)
        bass::installAudioLibrary(previous);
    previous = nullptr;
    audio.reset();
}

void SimulatedDriveWindow::openDisc(const std::vector<std::size_t>& trackSectors, std::uint32_t seed,
                                    const std::string& profile, const QString& libraryFolder)
{
    // Track i gets seed + i: seed 70 gives two tracks the seeds 70 and 71.
    for (std::size_t i = 0; i < trackSectors.size(); ++i)
        disc.tracks.push_back({true, discgen::noiseSectors(trackSectors[i], seed + std::uint32_t(i)), {}, {}});
    discgen::writeCueImage(drives.path().toStdString(), "disc", disc);
    if (!profile.empty())
        std::ofstream(drives.filePath("disc.drive.json").toStdString()) << profile;
    const QString programFolder = libraryFolder.isEmpty() ? windowFolder.path() : libraryFolder;
    audio = bass::createSystemAudioLibrary(programFolder.toStdString(), {drives.path().toStdString()}, false);
    previous = bass::installAudioLibrary(audio.get());
    ASSERT_TRUE(writeFace(windowFolder.path(), kPlainFace));
    window = std::make_unique<frmMain>(windowFolder.path(), platform::Twips{15, 15});
    ASSERT_TRUE(window->Load()); // the window's folder becomes the current one
    window->generalOptions.txtExtractPath->setText(output.path());
    ASSERT_EQ(window->rowCount(), int(trackSectors.size()));
}

QByteArray SimulatedDriveWindow::track(std::size_t index) const
{
    const auto& sectors = disc.tracks.at(index).sectors;
    return QByteArray(reinterpret_cast<const char*>(sectors.data()), qsizetype(sectors.size()));
}

} // namespace testing_support
