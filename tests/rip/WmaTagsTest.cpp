// The attributes a WMA file is given: each of the tags every format carries under the name
// MusicBrainz Picard writes for ASF files, the three WMA-only texts, nothing for what is empty.
#include "rip/WmaTags.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Attributes = std::vector<std::pair<QString, QString>>;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// "name=text" of each attribute, in order, for messages a reader can follow.
std::vector<std::string> shown(const Attributes& attributes)
{
    std::vector<std::string> lines;
    for (const auto& [name, value] : attributes)
        lines.push_back((name + QLatin1Char('=') + value).toStdString());
    return lines;
}

platform::FileTags everyTag()
{
    platform::FileTags tags;
    tags.title = text("Crème brûlée");
    tags.artist = text("A Guest");
    tags.albumArtist = text("The Lamps");
    tags.album = text("Night Songs");
    tags.genre = text("Ambient");
    tags.year = text("1999-05-01");
    tags.trackNumber = 3;
    tags.trackTotal = 12;
    tags.discNumber = 2;
    tags.discTotal = 3;
    tags.isrc = text("GBAYE9900123");
    tags.musicBrainzAlbumId = text("9e8b0a2c-4f3d-4a7e-9c1b-2d5e6f708192");
    tags.musicBrainzReleaseTrackId = text("0c3f1e2d-5b6a-4798-8a9b-c0d1e2f30415");
    tags.musicBrainzTrackId = text("7a6b5c4d-3e2f-4101-9f8e-7d6c5b4a3928");
    tags.musicBrainzArtistIds = {text("11111111-2222-4333-8444-555555555555"),
                                 text("66666666-7777-4888-9999-aaaaaaaaaaaa")};
    tags.musicBrainzAlbumArtistIds = {text("bbbbbbbb-cccc-4ddd-8eee-ffffffffffff")};
    tags.musicBrainzDiscId = text("lwHl8fGzJyLXQR33ug60E8jhf4k-");
    tags.coverImage = QByteArray("\x89PNG\r\n\x1a\n", 8);
    tags.coverMimeType = text("image/png");
    return tags;
}

TEST(WmaTags, EachTagUnderPicardsAsfName)
{
    struct Case {
        const char* name;
        platform::FileTags tags;
        rip::WmaBoxTexts boxes;
        Attributes expected;
    };
    platform::FileTags numberOnly;
    numberOnly.trackNumber = 7;
    platform::FileTags discAlone = numberOnly;
    discAlone.discNumber = 2; // of a release whose disc count is not known
    platform::FileTags totalAlone = numberOnly;
    totalAlone.discTotal = 2; // a count without the disc's number says nothing
    platform::FileTags blank; // no number at all
    const std::vector<Case> cases{
        {"every tag",
         everyTag(),
         {text("Ripped at home"), text("5"), text("(c) 1999 The Lamps")},
         {
             {text("Title"), text("Crème brûlée")},
             {text("Author"), text("A Guest")},
             {text("WM/AlbumTitle"), text("Night Songs")},
             {text("Description"), text("Ripped at home")},
             {text("Rating"), text("5")},
             {text("Copyright"), text("(c) 1999 The Lamps")},
             {text("WM/Genre"), text("Ambient")},
             {text("WM/Year"), text("1999-05-01")},
             {text("WM/AlbumArtist"), text("The Lamps")},
             {text("WM/TrackNumber"), text("3")},
             {text("WM/PartOfSet"), text("2/3")},
             {text("WM/ISRC"), text("GBAYE9900123")},
             {text("MusicBrainz/Album Id"), text("9e8b0a2c-4f3d-4a7e-9c1b-2d5e6f708192")},
             {text("MusicBrainz/Release Track Id"), text("0c3f1e2d-5b6a-4798-8a9b-c0d1e2f30415")},
             {text("MusicBrainz/Track Id"), text("7a6b5c4d-3e2f-4101-9f8e-7d6c5b4a3928")},
             {text("MusicBrainz/Artist Id"), text("11111111-2222-4333-8444-555555555555")},
             {text("MusicBrainz/Artist Id"), text("66666666-7777-4888-9999-aaaaaaaaaaaa")},
             {text("MusicBrainz/Album Artist Id"), text("bbbbbbbb-cccc-4ddd-8eee-ffffffffffff")},
             {text("MusicBrainz/Disc Id"), text("lwHl8fGzJyLXQR33ug60E8jhf4k-")},
         }},
        {"the number alone", numberOnly, {}, {{text("WM/TrackNumber"), text("7")}}},
        {"a disc without the count",
         discAlone,
         {},
         {{text("WM/TrackNumber"), text("7")}, {text("WM/PartOfSet"), text("2")}}},
        {"a count without the disc", totalAlone, {}, {{text("WM/TrackNumber"), text("7")}}},
        {"the boxes alone",
         blank,
         {text("Notes"), QString(), text("Mine")},
         {{text("Description"), text("Notes")}, {text("Copyright"), text("Mine")}}},
        {"nothing", blank, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(rip::wmaTagsFor(c.tags, c.boxes)), shown(c.expected)) << c.name;
}

} // namespace
