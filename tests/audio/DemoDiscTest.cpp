// The demo disc that the build puts in the program folder's "Virtual Drives".

#include "platform/audio/SystemAudioLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace bass;

TEST(DemoDiscTest, IsAVirtualDriveWithShortTracksAndCdTextArtistAndAlbum)
{
    const std::string programFolder = TAMBERLYN_PROGRAM_DIR;
    auto library = createSystemAudioLibrary(programFolder, {programFolder + "/Virtual Drives"}, false);
    ASSERT_NE(library->cdGetDriveDescription(0), nullptr);
    ASSERT_TRUE(library->cdIsReady(0));
    const int tracks = library->cdGetTracks(0);
    EXPECT_GE(tracks, 4);
    EXPECT_LE(tracks, 6);
    for (int t = 0; t < tracks; ++t) {
        const double seconds = library->cdGetTrackLength(0, DWORD(t)) / 176400.0;
        EXPECT_GE(seconds, 3.0);
        EXPECT_LE(seconds, 30.0);
    }
    const char* block = library->cdGetId(0, kCdIdText);
    ASSERT_NE(block, nullptr);
    bool performer = false, title = false;
    for (const char* s = block; *s; s += std::strlen(s) + 1) {
        performer = performer || std::string(s) == "PERFORMER0=The Tamberlyn Ensemble";
        title = title || std::string(s) == "TITLE0=Lanterns and Rivers";
    }
    EXPECT_TRUE(performer);
    EXPECT_TRUE(title);
}

} // namespace
