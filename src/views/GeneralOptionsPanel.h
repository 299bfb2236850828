#pragma once
// The "General Options" panel frGeneralOptions: the output folder, online lookups, test & copy and
// the selected drive's own read offset correction, and the tray after ripping.

#include "platform/skin/SCLabel.h"
#include "platform/window/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace settings {

// The output folder before any setting is loaded: "Ripped Audio" in the user's home folder.
QString defaultExtractPath();

// The widest read offset correction the panel takes, either way (samples): one second.
inline constexpr int kMaxReadOffsetSamples = 44100;

struct GeneralOptionsPanel {
    QGroupBox* frGeneralOptions = nullptr;
    SCLabel* lblExtractPath = nullptr;
    QLineEdit* txtExtractPath = nullptr; // the user cannot type into it
    QPushButton* cmdBrowseFolder = nullptr;
    QCheckBox* chkOnlineLookups = nullptr; // checked: the program may ask the AccurateRip database
    QCheckBox* chkTestAndCopy = nullptr; // checked: every track is read twice and the reads compared
    // Checked: spnReadOffset is the selected drive's read offset correction (samples), used before
    // any other source.
    QCheckBox* chkOwnReadOffset = nullptr;
    QSpinBox* spnReadOffset = nullptr;
    QCheckBox* chkEjectAfterRipping = nullptr; // checked: the tray opens after a job that ripped a track

    void build(QWidget* window, const platform::Twips& twips);
};

} // namespace settings
