// The track list: rebuilt from the disc in the selected drive, with the disc's artist and album.
#include "cd/TrackList.h"

#include "cd/DiscText.h"
#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"
#include "platform/discid/DiscId.h"
#include "platform/movie/MovieControl.h"
#include "shared/Rounding.h"

#include <QKeySequence>
#include <QScopedValueRollback>
#include <QShortcut>

namespace {

constexpr double kBytesPerSecond = 176400.0;
constexpr int kTrackRole = Qt::UserRole;

const char* const kEnableFlags[] = {
    "_root.PlayEnabled", "_root.PreviousEnabled", "_root.NextEnabled",  "_root.BeginEnabled",
    "_root.EndEnabled",  "_root.StopEnabled",     "_root.PauseEnabled",
};

// Adds the row of disc track `track` (0-based) of `lengthBytes` bytes. The first row added to an
// empty list becomes the selected row.
void addTrackRow(QTreeWidget* list, int track, int lengthBytes)
{
    const int seconds = int(shared::roundHalfEven(double(lengthBytes) / kBytesPerSecond));
    auto* item = new QTreeWidgetItem(list);
    item->setText(cd::kColumnTrack,
                  QStringLiteral("Track ") + QStringLiteral("%1").arg(track + 1, 2, 10, QLatin1Char('0')));
    item->setText(cd::kColumnType, QStringLiteral("Audio"));
    item->setText(cd::kColumnDuration, cd::Seconds2HMS(seconds));
    item->setTextAlignment(cd::kColumnDuration, Qt::AlignCenter);
    item->setData(cd::kColumnTrack, kTrackRole, track);
    // Editable: the list opens an editor only on the Title column (its edit triggers are off).
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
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

// The key of the disc in `drive`: its MusicBrainz disc ID, empty when it has none.
QString discKeyOf(int drive)
{
    bass::CdToc toc;
    if (!bass::BASS_CD_GetTOC(bass::DWORD(drive), &toc))
        return {};
    const auto id = platform::discid::musicBrainzDisc(toc);
    return id ? QString::fromStdString(id->id) : QString();
}

// Shows `text` in `box` unless it shows it already (setting a text moves the user's cursor).
void showIn(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

namespace cd {

TrackList::TrackList(shared::AppState& state, TrackPanel& panel, platform::MovieControl& movie)
    : state_(state)
    , panel_(panel)
    , movie_(movie)
{
    connectEditing();
}

void TrackList::connectEditing()
{
    QTreeWidget* list = panel_.lsTracks;
    QObject::connect(panel_.txtCDArtist, &QLineEdit::textEdited, list,
                     [this](const QString& text) { texts_.editArtist(text); });
    QObject::connect(panel_.txtCDAlbum, &QLineEdit::textEdited, list,
                     [this](const QString& text) { texts_.editAlbum(text); });
    // A box left empty shows the other sources' text again.
    QObject::connect(panel_.txtCDArtist, &QLineEdit::editingFinished, list, [this] { showTexts(); });
    QObject::connect(panel_.txtCDAlbum, &QLineEdit::editingFinished, list, [this] { showTexts(); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [list](QTreeWidgetItem* item, int column) {
        if (column == kColumnTitle)
            list->editItem(item, kColumnTitle);
    });
    auto* rename = new QShortcut(QKeySequence(Qt::Key_F2), list, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(rename, &QShortcut::activated, list, [this] { editSelectedTitle(); });
    // Space checks or unchecks the selected row, whichever of its cells is current (the list alone
    // would toggle only when the check box's own cell is). Not while a title is edited: the editor
    // has the focus then and keeps its Space.
    auto* check = new QShortcut(QKeySequence(Qt::Key_Space), list, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(check, &QShortcut::activated, list, [list] {
        if (QTreeWidgetItem* item = list->currentItem())
            item->setCheckState(kColumnTrack,
                                item->checkState(kColumnTrack) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    QObject::connect(list, &QTreeWidget::itemChanged, list, [this](QTreeWidgetItem* item, int column) {
        if (fillingTitles_ || column != kColumnTitle)
            return;
        texts_.editTrackTitle(item->data(kColumnTrack, kTrackRole).toInt(), item->text(kColumnTitle));
        showTexts();
    });
}

void TrackList::editSelectedTitle()
{
    if (QTreeWidgetItem* item = panel_.lsTracks->currentItem())
        panel_.lsTracks->editItem(item, kColumnTitle);
}

void TrackList::showTexts()
{
    const auto orUnknown = [this](const QString& text, const char* unknown) {
        return text.isEmpty() && unknownWhenEmpty_ ? QString::fromLatin1(unknown) : text;
    };
    if (!panel_.txtCDArtist->hasFocus())
        showIn(panel_.txtCDArtist, orUnknown(texts_.artist(), "Unknown Artist"));
    if (!panel_.txtCDAlbum->hasFocus())
        showIn(panel_.txtCDAlbum, orUnknown(texts_.album(), "Unknown Album"));
    const QScopedValueRollback<bool> filling(fillingTitles_, true);
    for (int row = 0; row < rowCount(); ++row) {
        QTreeWidgetItem* item = panel_.lsTracks->topLevelItem(row);
        const QString title = texts_.trackTitle(item->data(kColumnTrack, kTrackRole).toInt());
        if (item->text(kColumnTitle) != title) {
            item->setText(kColumnTitle, title);
            item->setToolTip(kColumnTitle, title);
        }
    }
}

void TrackList::takeDisc(int trackCount, const char* cdTextBlock)
{
    const QString key = discKeyOf(state_.DriveIndex);
    DiscTextLayer cdText;
    if (cdTextBlock) {
        const TrackTexts read = readTrackTexts(cdTextBlock, trackCount);
        cdText.artist = read.disc.performer;
        cdText.album = read.disc.title;
        for (const DiscTitles& track : read.tracks) {
            cdText.trackTitles.push_back(track.title);
            cdText.trackArtists.push_back(track.performer);
        }
    }
    texts_.setDisc(key, std::move(cdText));
    showTexts();
    if (listedKey_ != key) {
        listedKey_ = key;
        if (discChanged_) {
            bass::CdToc toc;
            if (bass::BASS_CD_GetTOC(bass::DWORD(state_.DriveIndex), &toc))
                discChanged_(toc, key);
        }
    }
}

void TrackList::RefreshTrackList()
{
    // The CD-TEXT error box runs an event loop, in which a poll tick finds the list empty; a rebuild
    // inside this one would add its rows, and this one would add them again when the box closes.
    if (refreshingTrackList_)
        return;
    const QScopedValueRollback<bool> refreshing(refreshingTrackList_, true);
    ClearTrackList();
    const auto drive = bass::DWORD(state_.DriveIndex);
    const int trackCount = bass::BASS_CD_IsReady(drive) ? bass::BASS_CD_GetTracks(drive) : -1;
    if (trackCount == -1) {
        cdTextErrorShown_ = false; // no disc: the next one may report its CD-TEXT again
        texts_.clearDisc();
        if (listedKey_) {
            listedKey_.reset();
            if (discChanged_)
                discChanged_(std::nullopt, QString());
        }
    } else if (const char* block = bass::BASS_CD_GetID(drive, bass::kCdIdText)) {
        LoadTrackListFromCDText(block, trackCount);
    } else {
        listWithoutDiscText(trackCount);
    }

    const QString enabled = rowCount() > 0 ? QStringLiteral("1") : QStringLiteral("0");
    for (const char* flag : kEnableFlags)
        movie_.SetVariable(QString::fromLatin1(flag), enabled);
    movie_.SetVariable(QStringLiteral("_root.ChangeStatus"), QStringLiteral("1"));
    panel_.lblNoTracks->setVisible(rowCount() == 0);
}

void TrackList::LoadTrackListFromCDText(const char* lngTagPtr, int lTrackCount)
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
    unknownWhenEmpty_ = false;
    addAudioTrackRows(panel_.lsTracks, state_.DriveIndex, lTrackCount);
    takeDisc(lTrackCount, lngTagPtr);
}

void TrackList::listWithoutDiscText(int trackCount)
{
    unknownWhenEmpty_ = true;
    addAudioTrackRows(panel_.lsTracks, state_.DriveIndex, trackCount);
    takeDisc(trackCount, nullptr);
}

void TrackList::ClearTrackList()
{
    // An empty list is left alone: clearing it repaints it, and while no disc is listed the poll
    // rebuilds (and so clears) the list 20 times a second.
    if (rowCount() > 0)
        panel_.lsTracks->clear();
}

int TrackList::rowCount() const
{
    return panel_.lsTracks->topLevelItemCount();
}

int TrackList::trackOfRow(int row) const
{
    const QTreeWidgetItem* item = panel_.lsTracks->topLevelItem(row);
    return item ? item->data(cd::kColumnTrack, kTrackRole).toInt() : -1;
}

int TrackList::selectedRow() const
{
    QTreeWidgetItem* item = panel_.lsTracks->currentItem();
    return item ? panel_.lsTracks->indexOfTopLevelItem(item) : -1;
}

void TrackList::selectRow(int row)
{
    if (QTreeWidgetItem* item = panel_.lsTracks->topLevelItem(row))
        panel_.lsTracks->setCurrentItem(item);
}

} // namespace cd
