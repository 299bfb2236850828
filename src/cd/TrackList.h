#pragma once
// TrackList: the rows of the track panel, rebuilt from the disc in the selected drive with the
// disc's artist and album. A row stands for one audio track of the disc. The artist, the album and
// the Title column show the disc's texts (DiscTexts: what the user typed, a chosen release, CD-TEXT);
// the user may type over the artist and album and edit a title (F2, or a double click on its cell).
// User-interface thread only.

#include "cd/DiscTexts.h"
#include "platform/audio/AudioTypes.h"
#include "shared/AppState.h"
#include "views/TrackPanel.h"

#include <functional>
#include <optional>

namespace platform {
class MovieControl;
}

namespace cd {

class TrackList {
public:
    // `movie` is told which transport buttons are enabled after each rebuild; all are borrowed
    // and outlive this object.
    TrackList(shared::AppState& state, TrackPanel& panel, platform::MovieControl& movie);

    // Rebuilds the rows from the disc in state.DriveIndex (no rows when the drive has no disc).
    void RefreshTrackList();
    void LoadTrackListFromCDText(const char* lngTagPtr, int lTrackCount);
    void ClearTrackList();
    // Another drive was chosen: its disc may report its CD-TEXT error again.
    void forgetDiscTextError() { cdTextErrorShown_ = false; }

    // Runs after a rebuild that lists a disc other than the one listed before, with its table of
    // contents and key (its MusicBrainz disc ID; empty when it has none), and with nothing when the
    // rebuild finds no disc where one was listed. Runs at the end of that rebuild.
    using DiscChanged = std::function<void(const std::optional<bass::CdToc>& toc, const QString& key)>;
    void setDiscChangedHandler(DiscChanged handler) { discChanged_ = std::move(handler); }

    // The texts of the disc in the drive. After changing them, showTexts() puts them on the panel.
    DiscTexts& texts() { return texts_; }
    const DiscTexts& texts() const { return texts_; }
    void showTexts();
    // Opens the editor of the selected row's title.
    void editSelectedTitle();

    // The disc track (0-based) that the row at `row` (0-based) stands for; -1 when there is no such row.
    int trackOfRow(int row) const;
    // The selected row (0-based), -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    int rowCount() const;
    // True while the last rebuild found a disc in the drive (with audio tracks or without).
    bool discPresent() const { return listedKey_.has_value(); }

private:
    // Artist and album unknown, a row for every audio track.
    void listWithoutDiscText(int trackCount);
    void connectEditing();
    // Takes the disc's key and CD-TEXT into the texts after a rebuild; tells the handler of a new disc.
    void takeDisc(int trackCount, const char* cdTextBlock);

    shared::AppState& state_;
    TrackPanel& panel_;
    platform::MovieControl& movie_;
    // The CD-TEXT error box has been shown for the disc in the drive; cleared when the drive has no
    // disc or another drive is chosen, so the same disc does not show it on every rebuild.
    bool cdTextErrorShown_ = false;
    // True while RefreshTrackList runs (its error box pumps events, the status poll among them).
    bool refreshingTrackList_ = false;
    DiscTexts texts_;
    // The artist and album boxes say "Unknown Artist" and "Unknown Album" where no source has a text
    // (a disc without CD-TEXT); a disc with CD-TEXT shows its texts, empty or not.
    bool unknownWhenEmpty_ = false;
    // Set while the title cells are filled by the program (not edits of the user).
    bool fillingTitles_ = false;
    DiscChanged discChanged_;
    // The key of the disc the last rebuild listed; nothing while no disc is listed.
    std::optional<QString> listedKey_;
};

} // namespace cd
