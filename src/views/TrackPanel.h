#pragma once
// The track panel frMain: disc artist and album, the track list, and the playback sliders.

#include "platform/controls/ValueTipSlider.h"
#include "platform/skin/SCLabel.h"
#include "platform/window/Twips.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QTreeWidget>

namespace cd {

// Columns of the track list. The title is the one column the user may edit (F2 or a double click).
enum TrackColumn { kColumnTrack = 0, kColumnType = 1, kColumnDuration = 2, kColumnTitle = 3 };

struct TrackPanel {
    QFrame* frMain = nullptr;
    SCLabel* SCLabel4 = nullptr;
    QLineEdit* txtCDArtist = nullptr; // the user may type over what the disc or a lookup gave
    SCLabel* SCLabel5 = nullptr;
    QLineEdit* txtCDAlbum = nullptr;
    SCLabel* SCLabel6 = nullptr;
    SCLabel* lblTrackPosition = nullptr;
    platform::ValueTipSlider* SliderPosition = nullptr;
    SCLabel* SCLabel7 = nullptr;
    SCLabel* lblBalance = nullptr;
    platform::ValueTipSlider* SliderBalance = nullptr;
    platform::ValueTipSlider* SliderVolume = nullptr;
    SCLabel* lblVolume = nullptr;
    SCLabel* SCLabel8 = nullptr;
    QTreeWidget* lsTracks = nullptr;
    SCLabel* lblNoTracks = nullptr;
    // The list's context menu (and Ctrl+L on the list): look the disc up online again.
    QAction* actLookUpDisc = nullptr;

    // Creates the panel and its controls on `window` at their designed places.
    void build(QWidget* window, const platform::Twips& twips);
};

} // namespace cd
