// The texts of the disc in the drive: which source wins, and what is kept for each disc.
#include "cd/DiscTexts.h"

#include <gtest/gtest.h>

namespace {

cd::DiscTextLayer discText()
{
    cd::DiscTextLayer layer;
    layer.artist = QStringLiteral("CD-TEXT Artist");
    layer.album = QStringLiteral("CD-TEXT Album");
    layer.trackTitles = {QStringLiteral("Text One"), QString(), QStringLiteral("Text Three")};
    layer.trackArtists = {QString(), QStringLiteral("Text Guest"), QString()};
    return layer;
}

lookup::Release release()
{
    lookup::Release found;
    found.releaseId = QStringLiteral("release-1");
    found.title = QStringLiteral("Release Album");
    found.artist = QStringLiteral("Release Artist");
    found.tracks = {{QStringLiteral("Release One"), QString(), {}, {}, {}, {}},
                    {QStringLiteral("Release Two"), QStringLiteral("Release Guest"), {}, {}, {}, {}}};
    return found;
}

TEST(DiscTexts, TheUsersEditsWinOverTheChosenReleaseWhichWinsOverCdText)
{
    cd::DiscTexts texts;
    texts.setDisc(QStringLiteral("disc-a"), discText());
    EXPECT_EQ(texts.artist(), QStringLiteral("CD-TEXT Artist"));
    EXPECT_EQ(texts.trackTitle(0), QStringLiteral("Text One"));
    EXPECT_EQ(texts.trackArtist(1), QStringLiteral("Text Guest"));
    EXPECT_EQ(texts.trackArtist(0), QStringLiteral("CD-TEXT Artist"));

    texts.chooseRelease(release());
    EXPECT_EQ(texts.artist(), QStringLiteral("Release Artist"));
    EXPECT_EQ(texts.album(), QStringLiteral("Release Album"));
    EXPECT_EQ(texts.trackTitle(1), QStringLiteral("Release Two"));
    // A track the release does not list keeps the disc's own title.
    EXPECT_EQ(texts.trackTitle(2), QStringLiteral("Text Three"));
    EXPECT_EQ(texts.trackArtist(1), QStringLiteral("Release Guest"));
    EXPECT_EQ(texts.trackArtist(0), QStringLiteral("Release Artist"));

    texts.editTrackTitle(1, QStringLiteral("  Mine  "));
    texts.editAlbum(QStringLiteral("My Album"));
    texts.editArtist(QStringLiteral("Me"));
    EXPECT_EQ(texts.trackTitle(1), QStringLiteral("Mine"));
    EXPECT_EQ(texts.album(), QStringLiteral("My Album"));
    // The artist the user typed names every track.
    EXPECT_EQ(texts.trackArtist(1), QStringLiteral("Me"));

    // An emptied edit lets the next source show again.
    texts.editTrackTitle(1, QString());
    texts.editArtist(QStringLiteral(" "));
    EXPECT_EQ(texts.trackTitle(1), QStringLiteral("Release Two"));
    EXPECT_EQ(texts.artist(), QStringLiteral("Release Artist"));

    // Keeping the disc's own texts drops the release, not the edits.
    texts.chooseRelease(std::nullopt);
    EXPECT_TRUE(texts.choiceMade());
    EXPECT_EQ(texts.trackTitle(1), QString());
    EXPECT_EQ(texts.album(), QStringLiteral("My Album"));
}

TEST(DiscTexts, EditsAndTheChoiceAreKeptForEachDiscButNotForADiscWithoutKey)
{
    cd::DiscTexts texts;
    texts.setDisc(QStringLiteral("disc-a"), discText());
    texts.chooseRelease(release());
    texts.setCover(QByteArray("\xFF\xD8\xFF", 3), QStringLiteral("image/jpeg"));
    texts.editTrackTitle(0, QStringLiteral("Edited A"));

    texts.clearDisc(); // the tray opened
    EXPECT_TRUE(texts.artist().isEmpty());
    EXPECT_FALSE(texts.release());

    texts.setDisc(QStringLiteral("disc-b"), {});
    EXPECT_FALSE(texts.choiceMade());
    EXPECT_TRUE(texts.trackTitle(0).isEmpty());
    texts.editTrackTitle(0, QStringLiteral("Edited B"));

    texts.setDisc(QStringLiteral("disc-a"), discText());
    EXPECT_TRUE(texts.choiceMade());
    EXPECT_EQ(texts.chosenReleaseId(), QStringLiteral("release-1"));
    EXPECT_EQ(texts.trackTitle(0), QStringLiteral("Edited A"));
    EXPECT_EQ(texts.trackTitle(1), QStringLiteral("Release Two"));
    EXPECT_EQ(texts.coverMimeType(), QStringLiteral("image/jpeg"));

    // The same disc listed again (a rebuild) keeps everything; new CD-TEXT is taken.
    cd::DiscTextLayer changed = discText();
    changed.trackTitles[2] = QStringLiteral("New Three");
    texts.setDisc(QStringLiteral("disc-a"), changed);
    EXPECT_EQ(texts.trackTitle(0), QStringLiteral("Edited A"));
    EXPECT_EQ(texts.trackTitle(2), QStringLiteral("New Three"));

    // A disc that cannot be named starts empty every time.
    texts.setDisc(QString(), {});
    texts.editArtist(QStringLiteral("Nameless"));
    texts.setDisc(QStringLiteral("disc-b"), {});
    texts.setDisc(QString(), {});
    EXPECT_TRUE(texts.artist().isEmpty());
    texts.setDisc(QStringLiteral("disc-b"), {});
    EXPECT_EQ(texts.trackTitle(0), QStringLiteral("Edited B"));
}

} // namespace
