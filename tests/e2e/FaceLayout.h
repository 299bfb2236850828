#pragma once
// Where the user clicks: the centres of the face's controls (assets/Main.swf) and of the panel
// controls the tests use, in window coordinates of the 700 x 603 main window.

#include <QPoint>
#include <QRect>

namespace e2e::face {

inline constexpr QPoint closeButton{671, 28};

// Navigation column.
inline constexpr QPoint discViewButton{89, 112};
inline constexpr QPoint tracksButton{89, 158};
inline constexpr QPoint cdDriveButton{89, 204};
inline constexpr QPoint outputFormatButton{89, 250};
inline constexpr QPoint generalButton{89, 296};
inline constexpr QPoint applyButton{89, 477}; // "Save settings"
inline constexpr QPoint reloadButton{89, 519}; // "Reload saved"

// Bottom bar.
inline constexpr QPoint trayButton{34, 574};
inline constexpr QPoint playButton{316, 574};
inline constexpr QRect playButtonArea{290, 548, 52, 52}; // with its glow
inline constexpr QPoint pauseButton{368, 574};
inline constexpr QPoint stopButton{416, 574};
inline constexpr QPoint ripButton{624, 574};

// The stage the panels cover.
inline constexpr QRect stage{180, 176, 510, 362};

} // namespace e2e::face

namespace e2e::panel {

// Track panel: the check box and the text of row `row` (0-based) of the track list.
inline constexpr int kRowCount = 5;
constexpr QPoint trackCheckBox(int row)
{
    return {205, 388 + 18 * row};
}
constexpr QPoint trackText(int row)
{
    return {260, 388 + 18 * row};
}
// The band of row `row` across the three columns, and the artist and album boxes.
constexpr QRect trackRow(int row)
{
    return {214, 381 + 18 * row, 300, 15};
}
inline constexpr QRect artistBox{196, 268, 198, 17};
inline constexpr QRect albumBox{196, 308, 198, 17};

// Output format panel: the five format options, top to bottom, and the OGG panel's controls.
constexpr QPoint formatOption(int format)
{
    return {225, 242 + 30 * format};
}
inline constexpr QPoint oggConstantOption{370, 232};
inline constexpr QPoint oggConstantList{455, 262};

// The format panel down to its bottom edge, which the taller track panel peeks out below when it
// was opened before.
inline constexpr QRect formatPanel{180, 180, 510, 340};

} // namespace e2e::panel
