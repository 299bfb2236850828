#include "views/ControlDescriptions.h"

#include "views/CdDrivePanel.h"
#include "views/FormatPanel.h"
#include "views/GeneralOptionsPanel.h"
#include "views/TrackPanel.h"

#include <QAbstractButton>

namespace views {
namespace {

// Gives `control` its accessible name and, unless it has one, its tooltip.
void describe(QWidget* control, const QString& name, const QString& tip)
{
    if (!control)
        return;
    control->setAccessibleName(name);
    if (control->toolTip().isEmpty())
        control->setToolTip(tip);
}

// A button's caption without its mnemonic marks ("&WAV" is "WAV", "Test && copy" is "Test & copy").
QString plainCaption(const QAbstractButton* button)
{
    QString text = button->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

void describeTrackPanel(cd::TrackPanel& p)
{
    describe(p.txtCDArtist, QStringLiteral("Artist"), QStringLiteral("The disc's artist; type to change it"));
    describe(p.txtCDAlbum, QStringLiteral("Album"), QStringLiteral("The disc's album title; type to change it"));
    describe(p.SliderPosition, QStringLiteral("Track position"),
             QStringLiteral("Where the playing track is; click or drag to go to another place"));
    describe(p.SliderBalance, QStringLiteral("Balance"),
             QStringLiteral("Balance between the left and the right speaker (Left and Right keys)"));
    describe(p.SliderVolume, QStringLiteral("Volume"), QStringLiteral("Volume: Up or Page Up is louder"));
    describe(p.lsTracks, QStringLiteral("Tracks"),
             QStringLiteral("Space checks a track for ripping, Return plays it, F2 edits its title"));
}

void describeDrivePanel(cd::CdDrivePanel& p)
{
    describe(p.cmbCDDrives, QStringLiteral("CD drive"), QStringLiteral("The drive to play and rip from"));
    for (QCheckBox* box : p.chkRWFlags)
        describe(box, plainCaption(box), QStringLiteral("What the selected drive reports; not a setting"));
}

void describeFormatPanel(settings::FormatPanel& p)
{
    for (QRadioButton* option : p.optExtractMode)
        describe(option, plainCaption(option), QStringLiteral("Rip into this file format"));
    describe(p.cmbWMAEncodingBitrate, QStringLiteral("WMA encoding bitrate"),
             QStringLiteral("Bitrate of the WMA files; higher is better and larger"));
    describe(p.chkWMAFileTags, plainCaption(p.chkWMAFileTags), QStringLiteral("Write the tags below into the files"));
    const std::array<QString, settings::kWmaTagCount> words = settings::wmaTagStartWords();
    for (std::size_t index = 0; index < p.txtWMATags.size(); ++index)
        describe(p.txtWMATags[index], words[index] + QStringLiteral(" tag"), QStringLiteral("Written to the files"));
    const auto describeBitrates = [](QRadioButton* cbr, QComboBox* cbrList, QRadioButton* vbr, QComboBox* vbrList,
                                     const QString& format) {
        describe(cbr, format + QStringLiteral(" constant bitrate"),
                 QStringLiteral("Every second of the file gets the same number of bits"));
        describe(cbrList, format + QStringLiteral(" constant bitrate value"),
                 QStringLiteral("Higher is better and larger"));
        describe(vbr, format + QStringLiteral(" variable bitrate"),
                 QStringLiteral("The encoder spends bits where the music needs them"));
        describe(vbrList, format + QStringLiteral(" variable bitrate quality"),
                 QStringLiteral("Higher is better and larger"));
    };
    describeBitrates(p.optMP3CBR, p.cmbMP3CBitrate, p.optMP3VBR, p.cmbMP3VBitrate, QStringLiteral("MP3"));
    describeBitrates(p.optOGGCBR, p.cmbOGGCBitrate, p.optOGGVBR, p.cmbOGGVBitrate, QStringLiteral("Ogg Vorbis"));
    describe(p.cmbFLACLevel, QStringLiteral("FLAC compression level"),
             QStringLiteral("Higher levels: smaller files, slower rips; the sound is the same"));
}

void describeGeneralPanel(settings::GeneralOptionsPanel& p)
{
    describe(p.txtExtractPath, QStringLiteral("Output folder"), QStringLiteral("Ripped tracks go into this folder"));
    describe(p.cmdBrowseFolder, QStringLiteral("Browse for the output folder"),
             QStringLiteral("Choose the folder ripped tracks go into"));
    describe(p.chkOnlineLookups, plainCaption(p.chkOnlineLookups), QString());
    describe(p.chkTestAndCopy, plainCaption(p.chkTestAndCopy), QString());
    describe(p.chkOwnReadOffset, QStringLiteral("Use my own read offset correction"), QString());
    describe(p.spnReadOffset, QStringLiteral("Read offset correction in samples"),
             QStringLiteral("Samples the drive reads early (negative) or late (positive)"));
}

} // namespace

void describeControls(cd::TrackPanel& tracks, cd::CdDrivePanel& drive, settings::FormatPanel& format,
                      settings::GeneralOptionsPanel& general)
{
    describeTrackPanel(tracks);
    describeDrivePanel(drive);
    describeFormatPanel(format);
    describeGeneralPanel(general);
}

} // namespace views
