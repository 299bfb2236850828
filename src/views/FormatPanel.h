#pragma once
// The "Grapping Format" panel frFileFormat: the six output formats, each with its settings panel.

#include "platform/skin/SCLabel.h"
#include "platform/window/Twips.h"
#include "shared/RipFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace settings {

// Indices of optExtractMode: each option's index is its format's number.
inline constexpr int kFormatIpod = int(shared::RipFormat::Ipod);
inline constexpr int kFormatWav = int(shared::RipFormat::Wav);
inline constexpr int kFormatWma = int(shared::RipFormat::Wma);
inline constexpr int kFormatMp3 = int(shared::RipFormat::Mp3);
inline constexpr int kFormatOgg = int(shared::RipFormat::Ogg);
inline constexpr int kFormatFlac = int(shared::RipFormat::Flac);
inline constexpr int kFormatCount = shared::kRipFormatCount;
inline constexpr int kWmaTagCount = 8;
// The boxes among the eight WMA tag boxes whose texts every format shares (or, for the first three,
// takes from the track list instead).
inline constexpr std::size_t kWmaTitleBox = 0;
inline constexpr std::size_t kWmaArtistBox = 1;
inline constexpr std::size_t kWmaAlbumBox = 2;
inline constexpr std::size_t kWmaDescriptionBox = 3; // this box and the next two: WMA files only
inline constexpr std::size_t kWmaRatingBox = 4;
inline constexpr std::size_t kWmaCopyrightBox = 5;
inline constexpr std::size_t kWmaGenreBox = 6;
inline constexpr std::size_t kWmaYearBox = 7;
// FLAC compression levels 0 (fastest) to 8 (smallest files); the list position is the level.
inline constexpr int kFlacLevelCount = 9;
inline constexpr int kFlacDefaultLevel = 5;

// The words the WMA tag boxes and their labels start with: "Title", "Artist", ... "Year".
std::array<QString, kWmaTagCount> wmaTagStartWords();

struct FormatPanel {
    QGroupBox* frFileFormat = nullptr;
    SCLabel* lblSelectFormat = nullptr;
    std::array<QRadioButton*, kFormatCount> optExtractMode{};
    QButtonGroup* extractModeGroup = nullptr;
    std::array<QFrame*, kFormatCount> frFormatSettings{};

    // Format 2 (WMA)
    QComboBox* cmbWMAEncodingBitrate = nullptr;
    QCheckBox* chkWMAFileTags = nullptr;
    QGroupBox* frWMATags = nullptr;
    std::array<SCLabel*, kWmaTagCount> lblWMATags{};
    std::array<QLineEdit*, kWmaTagCount> txtWMATags{};

    // Format 3 (MP3)
    QRadioButton* optMP3CBR = nullptr;
    QComboBox* cmbMP3CBitrate = nullptr;
    QRadioButton* optMP3VBR = nullptr;
    QComboBox* cmbMP3VBitrate = nullptr;

    // Format 4 (OGG)
    QRadioButton* optOGGCBR = nullptr;
    QComboBox* cmbOGGCBitrate = nullptr;
    QRadioButton* optOGGVBR = nullptr;
    QComboBox* cmbOGGVBitrate = nullptr;

    // Format 5 (FLAC)
    QComboBox* cmbFLACLevel = nullptr;

    void build(QWidget* window, const platform::Twips& twips);
    // Index of the selected format option, -1 when none is selected.
    int selectedFormat() const;
};

} // namespace settings
