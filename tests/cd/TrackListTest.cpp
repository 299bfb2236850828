// Rebuilding the track list: rows, durations, CD-TEXT, the face's variables and the empty-list label.
#include "cd/DiscText.h"
#include "platform/movie/MovieControl.h"
#include "support/MainWindowFixture.h"

#include <QHeaderView>
#include <QQmlPropertyMap>
#include <QTest>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

constexpr int kSecond = 176400;

std::string block(std::initializer_list<const char*> entries)
{
    std::string text;
    for (const char* entry : entries) {
        text += entry;
        text += '\0';
    }
    text += '\0';
    return text;
}

class TrackListTest : public testing_support::MainWindowFixture {
protected:
    QStringList rowTexts() const
    {
        QStringList rows;
        for (int i = 0; i < window->rowCount(); ++i) {
            const QTreeWidgetItem* item = window->trackPanel.lsTracks->topLevelItem(i);
            rows.append(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2));
        }
        return rows;
    }
    QString variable(const char* name) const
    {
        return window->Flash->rootVariables()->value(QString::fromLatin1(name)).toString();
    }
    QString artist() const { return window->trackPanel.txtCDArtist->text(); }
    QString album() const { return window->trackPanel.txtCDAlbum->text(); }
};

TEST_F(TrackListTest, PlainDiscListsEveryAudioTrackWithItsRoundedDuration)
{
    fakes::FakeDrive drive;
    drive.trackLengths = {65 * kSecond, kSecond / 2, 3 * kSecond / 2, 4000 * kSecond + 1, 0};
    audio.drives = {drive};
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(rowTexts(),
              (QStringList{"Track 01|Audio|01:05", "Track 02|Audio|00:00", "Track 03|Audio|00:02",
                           "Track 04|Audio|01:06:40"}));
    EXPECT_EQ(artist(), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(album(), QStringLiteral("Unknown Album"));
    EXPECT_EQ(window->selectedRow(), 0);
    EXPECT_EQ(window->trackPanel.lsTracks->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(window->trackPanel.lsTracks->topLevelItem(0)->textAlignment(2), int(Qt::AlignCenter));
    EXPECT_FALSE(window->trackPanel.lblNoTracks->isVisibleTo(window.get()));
    for (const char* flag : {"PlayEnabled", "PreviousEnabled", "NextEnabled", "BeginEnabled", "EndEnabled",
                             "StopEnabled", "PauseEnabled", "ChangeStatus"})
        EXPECT_EQ(variable(flag), QStringLiteral("1")) << flag;
}

TEST_F(TrackListTest, ARowWithoutLengthIsSkippedAndEveryRowPlaysItsOwnTrack)
{
    audio.drives = {discDrive(4)};
    audio.drives[0].trackLengths[2] = 0;
    ASSERT_TRUE(startWindow());
    ASSERT_EQ(window->rowCount(), 3);
    EXPECT_EQ(window->trackPanel.lsTracks->topLevelItem(2)->text(0), QStringLiteral("Track 04"));
    window->selectRow(2);
    clearCalls();
    window->lsTracks_DblClick();
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), ElementsAre("BASS_CD_StreamCreate(0,3,327680)"));
}

struct CdTextCase {
    const char* name;
    std::string block;
    const char* artist;
    const char* album;
};

class CdTextTest : public TrackListTest, public ::testing::WithParamInterface<CdTextCase> { };

TEST_P(CdTextTest, ReadsTheDiscsTitleAndPerformer)
{
    audio.drives = {discDrive(12)};
    audio.drives[0].cdText = GetParam().block;
    ASSERT_TRUE(startWindow());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(artist(), QString::fromUtf8(GetParam().artist));
    EXPECT_EQ(album(), QString::fromUtf8(GetParam().album));
    EXPECT_EQ(window->rowCount(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CdTextTest,
    ::testing::Values(
        CdTextCase{"TitleAndPerformer", block({"TITLE0=Best Of", "PERFORMER0=The Band", "TITLE1=Intro"}), "The Band",
                   "Best Of"},
        CdTextCase{"TitleOnly", block({"TITLE0=Best Of"}), "", "Best Of"},
        CdTextCase{"LowerCaseNames", block({"title0=quiet", "performer0=them", "title2=x"}), "them", "quiet"},
        CdTextCase{"LaterTitleReplaces", block({"TITLE0=First", "TITLE0=Second"}), "", "Second"},
        CdTextCase{"OtherNamesSkipped", block({"SONGWRITER0=Nobody", "GENRE=", "PERFORMER12=Last"}), "", ""},
        CdTextCase{"EqualsInText", block({"TITLE0=a=b", "PERFORMER0=Ünïcode"}), "Ünïcode", "a=b"}),
    [](const ::testing::TestParamInfo<CdTextCase>& testInfo) { return std::string(testInfo.param.name); });

class MalformedCdTextTest : public TrackListTest, public ::testing::WithParamInterface<std::pair<const char*, int>> { };

TEST_P(MalformedCdTextTest, ShowsTheRoutineErrorOncePerDiscAndStillListsTheTracks)
{
    audio.drives = {discDrive(12)};
    audio.drives[0].cdText = block({"TITLE0=Best Of", GetParam().first});
    ASSERT_TRUE(startWindow());
    for (int tick = 0; tick < 3; ++tick)
        window->RefreshTrackList();

    ASSERT_EQ(boxes.shown.size(), 1u);
    const QStringList lines = boxes.shown[0].text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Error in routine : LoadTrackListFromCDTextin module : frmDemo"));
    EXPECT_EQ(lines[1], QStringLiteral("Error #") + QString::number(GetParam().second));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Tamberlyn"));
    EXPECT_EQ(window->rowCount(), 12);
    EXPECT_EQ(artist(), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(album(), QStringLiteral("Unknown Album"));

    // Taken out and put back: the disc may say it once more.
    audio.drives[0].doorOpen = true;
    window->RefreshTrackList();
    audio.drives[0].doorOpen = false;
    window->RefreshTrackList();
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_P(MalformedCdTextTest, APollTickWhileTheBoxIsOpenDoesNotListTheRowsTwice)
{
    audio.drives = {discDrive(12)};
    audio.drives[0].cdText = block({"TITLE0=Best Of", GetParam().first});
    int ticks = 0;
    boxes.whileOpen = [&](const platform::MessageBoxRequest&) {
        // The box's event loop runs the status poll, which finds the list still empty.
        window->tmrPlaybackPosition_Timer();
        ++ticks;
    };
    ASSERT_TRUE(startWindow());
    window->tmrPlaybackPosition->stop();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(window->rowCount(), 12);
    window->tmrPlaybackPosition_Timer();
    EXPECT_EQ(window->rowCount(), 12);
}

INSTANTIATE_TEST_SUITE_P(Entries, MalformedCdTextTest,
                         ::testing::Values(std::pair{"TITLE=x", 13}, std::pair{"TITLE99=x", 9},
                                           std::pair{"PERFORMER-1=x", 9}, std::pair{"TITLEx=y", 13},
                                           std::pair{"PERFORMER0 The Band", 5}));

TEST_F(TrackListTest, WithoutADiscTheListIsEmptyTheFlagsAreZeroAndTheBoxesKeepTheirText)
{
    audio.drives = {discDrive(3)};
    ASSERT_TRUE(startWindow());
    window->trackPanel.txtCDArtist->setText(QStringLiteral("Previous Artist"));
    audio.drives[0].ready = false;
    clearCalls();
    window->RefreshTrackList();
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_EQ(artist(), QStringLiteral("Previous Artist"));
    EXPECT_TRUE(window->trackPanel.lblNoTracks->isVisibleTo(window.get()));
    EXPECT_THAT(audio.callsStartingWith("SetVariable"),
                ElementsAre("SetVariable(_root.PlayEnabled,0)", "SetVariable(_root.PreviousEnabled,0)",
                            "SetVariable(_root.NextEnabled,0)", "SetVariable(_root.BeginEnabled,0)",
                            "SetVariable(_root.EndEnabled,0)", "SetVariable(_root.StopEnabled,0)",
                            "SetVariable(_root.PauseEnabled,0)", "SetVariable(_root.ChangeStatus,1)"));
}

TEST(Seconds2HMS, FormatsMinutesAndSecondsAndHoursFromOneHourOn)
{
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {65, "01:05"}, {3599, "59:59"}, {3600, "01:00:00"}, {4000, "01:06:40"}, {366000, "01:40:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(cd::Seconds2HMS(seconds), QString::fromLatin1(text)) << seconds;
}

} // namespace

// The Title column: the disc's titles, the user's edits (F2 or a double click on the cell), and
// edits kept while the same disc is in the drive, through a rebuild and the tray.
class TrackTitleTest : public TrackListTest {
protected:
    void SetUp() override
    {
        TrackListTest::SetUp();
        audio.drives = {discDrive(3)};
        audio.drives[0].cdText = block({"TITLE0=Best Of", "PERFORMER0=The Band", "TITLE1=Intro", "TITLE2=Second"});
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QTreeWidget* list() const { return window->trackPanel.lsTracks; }
    QString title(int row) const { return list()->topLevelItem(row)->text(cd::kColumnTitle); }
    QPoint cellCentre(int row, int column) const
    {
        const QRect rect = list()->visualItemRect(list()->topLevelItem(row));
        return QPoint(list()->header()->sectionViewportPosition(column) + list()->header()->sectionSize(column) / 2,
                      rect.center().y());
    }
    // A double click as the window system delivers it: a click, then the second press.
    void doubleClick(QPoint where)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, where);
    }
    // Types `text` into the open editor and ends the edit with Enter.
    void typeIntoEditor(const QString& text)
    {
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return qobject_cast<QLineEdit*>(QApplication::focusWidget())
                && list()->viewport()->isAncestorOf(QApplication::focusWidget());
        }));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(TrackTitleTest, TheFourthColumnShowsTheTitlesAndTheDesignedColumnsStay)
{
    QStringList headers;
    for (int column = 0; column < list()->columnCount(); ++column)
        headers.append(list()->headerItem()->text(column));
    EXPECT_EQ(headers, (QStringList{"Track#", "Type", "Duration", "Title"}));
    EXPECT_EQ(list()->columnWidth(cd::kColumnTrack), window->twips().toPixelsX(170 * 15));
    EXPECT_EQ(list()->columnWidth(cd::kColumnType), window->twips().toPixelsX(60 * 15));
    EXPECT_EQ(list()->columnWidth(cd::kColumnDuration), window->twips().toPixelsX(100 * 15));
    ASSERT_EQ(window->rowCount(), 3);
    EXPECT_EQ(title(0), QStringLiteral("Intro"));
    EXPECT_EQ(title(1), QStringLiteral("Second"));
    EXPECT_EQ(title(2), QString());
}

TEST_F(TrackTitleTest, F2AndADoubleClickOnTheTitleEditItWithoutPlaying)
{
    window->selectRow(1);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_F2);
    typeIntoEditor(QStringLiteral("My Second"));
    EXPECT_EQ(title(1), QStringLiteral("My Second"));

    clearCalls();
    doubleClick(cellCentre(2, cd::kColumnTitle));
    typeIntoEditor(QStringLiteral("My Third"));
    EXPECT_EQ(title(2), QStringLiteral("My Third"));
    EXPECT_TRUE(audio.callsStartingWith("BASS_CD_StreamCreate").empty());

    // A double click anywhere else on a row still plays it.
    doubleClick(cellCentre(0, cd::kColumnDuration));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !audio.callsStartingWith("BASS_CD_StreamCreate").empty(); }));

    // The edits stay through a rebuild and while the same disc is out and back in the drive.
    window->RefreshTrackList();
    EXPECT_EQ(title(1), QStringLiteral("My Second"));
    audio.drives[0].ready = false;
    window->RefreshTrackList();
    EXPECT_EQ(window->rowCount(), 0);
    audio.drives[0].ready = true;
    window->RefreshTrackList();
    EXPECT_EQ(title(0), QStringLiteral("Intro"));
    EXPECT_EQ(title(1), QStringLiteral("My Second"));
    EXPECT_EQ(title(2), QStringLiteral("My Third"));

    // An emptied title shows the disc's own again.
    window->selectRow(1);
    QTest::keyClick(list(), Qt::Key_F2);
    typeIntoEditor(QString());
    EXPECT_EQ(title(1), QStringLiteral("Second"));
}

TEST_F(TrackTitleTest, TheArtistAndAlbumBoxesTakeTheUsersText)
{
    QLineEdit* artistBox = window->trackPanel.txtCDArtist;
    EXPECT_FALSE(artistBox->isReadOnly());
    artistBox->setFocus();
    artistBox->selectAll();
    QTest::keyClicks(artistBox, QStringLiteral("Someone"));
    list()->setFocus();
    window->RefreshTrackList();
    EXPECT_EQ(artist(), QStringLiteral("Someone"));
    EXPECT_EQ(album(), QStringLiteral("Best Of"));
    // Emptied, it shows the disc's performer again once the user leaves it.
    artistBox->setFocus();
    artistBox->selectAll();
    QTest::keyClick(artistBox, Qt::Key_Delete);
    list()->setFocus();
    EXPECT_EQ(artist(), QStringLiteral("The Band"));
}
