#include "TestImages.h"

#include "discgen/Synth.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace audiotest {
namespace {

discgen::TrackContent audio(std::size_t sectors, std::uint32_t seed, std::string title = {}, std::string performer = {})
{
    return {true, discgen::noiseSectors(sectors, seed), std::move(title), std::move(performer)};
}

std::string block(std::initializer_list<std::string> entries)
{
    std::string out;
    for (const std::string& entry : entries) {
        out += entry;
        out += '\0';
    }
    out += '\0';
    return out;
}

} // namespace

std::string trackBytes(const discgen::DiscContent& disc, std::size_t index)
{
    const auto& sectors = disc.tracks.at(index).sectors;
    return std::string(reinterpret_cast<const char*>(sectors.data()), sectors.size());
}

std::vector<TestImage> writeTestImages(const std::string& folder)
{
    std::vector<TestImage> images;

    TestImage withText{"a-text.cue", {}, {}};
    withText.disc.title = "Caf\xc3\xa9 Songs"; // "Café Songs", written to the CUE as Latin-1
    withText.disc.performer = "The Band";
    withText.disc.tracks = {audio(151, 1, "Intro", "The Band"), audio(77, 2, "A=B", "Guest"),
                            audio(203, 3, "Outro", "The Band")};
    withText.cdText = block({"TITLE0=Caf\xc3\xa9 Songs", "PERFORMER0=The Band", "TITLE1=Intro", "PERFORMER1=The Band",
                             "TITLE2=A=B", "PERFORMER2=Guest", "TITLE3=Outro", "PERFORMER3=The Band"});
    discgen::writeCueImage(folder, "a-text", withText.disc);
    images.push_back(withText);

    TestImage plain{"b-plain.toc", {}, {}};
    plain.disc.tracks = {audio(99, 4), audio(150, 5)};
    discgen::writeTocImage(folder, "b-plain", plain.disc);
    images.push_back(plain);

    TestImage data{"c-data.cue", {}, {}};
    data.disc.tracks = {{false, discgen::dataSectors(60, 6), {}, {}},
                        audio(101, 7),
                        audio(88, 8),
                        {false, discgen::dataSectors(40, 9), {}, {}}};
    discgen::writeCueImage(folder, "c-data", data.disc);
    images.push_back(data);

    TestImage tocText{"d-text.toc", {}, {}};
    tocText.disc.title = "Night Train \xc3\xa0 Paris";
    tocText.disc.performer = "Rails";
    tocText.disc.tracks = {audio(80, 10, "Departure", "Rails"), audio(95, 11, "Arrival", "Rails")};
    tocText.cdText = block({"TITLE0=Night Train \xc3\xa0 Paris", "PERFORMER0=Rails", "TITLE1=Departure",
                            "PERFORMER1=Rails", "TITLE2=Arrival", "PERFORMER2=Rails"});
    discgen::writeTocImage(folder, "d-text", tocText.disc);
    images.push_back(tocText);

    // The same disc as "b-plain" again, as a CUE sheet whose data file has another name.
    TestImage renamed{"e-renamed.cue", plain.disc, {}};
    discgen::writeCueImage(folder, "e-renamed", renamed.disc);
    std::filesystem::rename(folder + "/e-renamed.bin", folder + "/e renamed data.bin");
    std::string cue;
    {
        std::ifstream in(folder + "/e-renamed.cue", std::ios::binary);
        cue.assign(std::istreambuf_iterator<char>(in), {});
    }
    cue.replace(cue.find("e-renamed.bin"), std::strlen("e-renamed.bin"), "e renamed data.bin");
    std::ofstream(folder + "/e-renamed.cue", std::ios::binary) << cue;
    images.push_back(renamed);

    // Synthesised music (its byte order is what paranoia would guess at for a real drive).
    TestImage music{"f-music.cue", {}, {}};
    discgen::Piece piece{"Short", 160, {12, 15, 19, 24, 19, 15, 12, -1}, {0, 5}, 0, 1};
    music.disc.tracks = {{true, discgen::renderPiece(piece), {}, {}}};
    discgen::writeCueImage(folder, "f-music", music.disc);
    images.push_back(music);

    return images;
}

} // namespace audiotest
