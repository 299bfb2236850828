// The track list: rebuilt from the disc in the selected drive, with the disc's artist and album.
#include "app/frmMain.h"
#include "cd/DiscText.h"
#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"
#include "shared/Rounding.h"

#include <QScopedValueRollback>

namespace {

constexpr double kBytesPerSecond = 176400.0;
constexpr int kTrackRole = Qt::UserRole;

const char* const kEnableFlags[] = {
    "_root.PlayEnabled", "_root.PreviousEnabled", "_root.NextEnabled", "_root.BeginEnabled",
    "_root.EndEnabled",  "_root.StopEnabled",     "_root.PauseEnabled",
};

// Adds the row of disc track `track` (0-based) of `lengthBytes` bytes. The first row added to an
// empty list becomes the selected row.
void addTrackRow(QTreeWidget* list, int track, int lengthBytes)
{
    const int seconds = int(shared::roundHalfEven(double(lengthBytes) / kBytesPerSecond));
    auto* item = new QTreeWidgetItem(list);
    item->setText(cd::kColumnTrack, QStringLiteral("Track ") + QStringLiteral("%1").arg(track + 1, 2, 10, QLatin1Char('0')));
    item->setText(cd::kColumnType, QStringLiteral("Audio"));
    item->setText(cd::kColumnDuration, cd::Seconds2HMS(seconds));
    item->setTextAlignment(cd::kColumnDuration, Qt::AlignCenter);
    item->setData(cd::kColumnTrack, kTrackRole, track);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(cd::kColumnTrack, Qt::Unchecked);
    if (list->topLevelItemCount() == 1)
        list->setCurrentItem(item);
}

void addAudioTrackRows(QTreeWidget* list, int drive, int trackCount)
{
    for (int track = 0; track < trackCount; ++track) {
        const int length = bass::BASS_CD_GetTrackLength(bass::DWORD(drive), bass::DWORD(track));
        if (length > 0)
            addTrackRow(list, track, length);
    }
}

} // namespace

void frmMain::RefreshTrackList()
{
    // The CD-TEXT error box runs an event loop, in which a poll tick finds the list empty; a rebuild
    // inside this one would add its rows, and this one would add them again when the box closes.
    if (refreshingTrackList_)
        return;
    const QScopedValueRollback<bool> refreshing(refreshingTrackList_, true);
    ClearTrackList();
    const auto drive = bass::DWORD(DriveIndex);
    const int trackCount = bass::BASS_CD_IsReady(drive) ? bass::BASS_CD_GetTracks(drive) : -1;
    if (trackCount == -1) {
        cdTextErrorShown_ = false;  // no disc: the next one may report its CD-TEXT again
    } else if (const char* block = bass::BASS_CD_GetID(drive, bass::kCdIdText)) {
        LoadTrackListFromCDText(block, trackCount);
    } else {
        listWithoutDiscText(trackCount);
    }

    const QString enabled = rowCount() > 0 ? QStringLiteral("1") : QStringLiteral("0");
    for (const char* flag : kEnableFlags)
        Flash->SetVariable(QString::fromLatin1(flag), enabled);
    Flash->SetVariable(QStringLiteral("_root.ChangeStatus"), QStringLiteral("1"));
    trackPanel.lblNoTracks->setVisible(rowCount() == 0);
}

void frmMain::LoadTrackListFromCDText(const char* lngTagPtr, int lTrackCount)
{
    const cd::DiscTextResult text = cd::readDiscText(lngTagPtr, lTrackCount);
    if (text.error) {
        // A malformed entry is reported once for the disc; its tracks are listed all the same.
        if (!cdTextErrorShown_) {
            cdTextErrorShown_ = true;
            errors::ShowRoutineError(errors::kMainModuleName, QStringLiteral("LoadTrackListFromCDText"),
                                     text.error->number, text.error->description);
        }
        listWithoutDiscText(lTrackCount);
        return;
    }
    trackPanel.txtCDArtist->setText(text.titles.performer);
    trackPanel.txtCDAlbum->setText(text.titles.title);
    addAudioTrackRows(trackPanel.lsTracks, DriveIndex, lTrackCount);
}

void frmMain::listWithoutDiscText(int trackCount)
{
    trackPanel.txtCDArtist->setText(QStringLiteral("Unknown Artist"));
    trackPanel.txtCDAlbum->setText(QStringLiteral("Unknown Album"));
    addAudioTrackRows(trackPanel.lsTracks, DriveIndex, trackCount);
}

void frmMain::ClearTrackList()
{
    trackPanel.lsTracks->clear();
}

int frmMain::rowCount() const
{
    return trackPanel.lsTracks->topLevelItemCount();
}

int frmMain::trackOfRow(int row) const
{
    const QTreeWidgetItem* item = trackPanel.lsTracks->topLevelItem(row);
    return item ? item->data(cd::kColumnTrack, kTrackRole).toInt() : -1;
}

int frmMain::selectedRow() const
{
    QTreeWidgetItem* item = trackPanel.lsTracks->currentItem();
    return item ? trackPanel.lsTracks->indexOfTopLevelItem(item) : -1;
}

void frmMain::selectRow(int row)
{
    if (QTreeWidgetItem* item = trackPanel.lsTracks->topLevelItem(row))
        trackPanel.lsTracks->setCurrentItem(item);
}
