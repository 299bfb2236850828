#include "views/FormatPanel.h"

namespace settings {
namespace {

const QStringList kOggBitrates{"320 Kbps", "288 Kbps", "256 Kbps", "224 Kbps", "192 Kbps",
                               "160 Kbps", "128 Kbps", "96 Kbps",  "64 Kbps"};
const QStringList kMp3ConstantBitrates{"320 Kbps", "288 Kbps", "256 Kbps", "224 Kbps", "192 Kbps",
                                       "160 Kbps", "128 Kbps", "96 Kbps",  "64 Kbps",  "32 Kbps"};
const QStringList kMp3VariableBitrates{"288 Kbps", "256 Kbps", "224 Kbps", "192 Kbps", "160 Kbps",
                                       "128 Kbps", "96 Kbps",  "64 Kbps",  "32 Kbps"};
const std::array<const char*, kFormatCount> kFormatCaptions{"iPod Default", "&WAV (CD-Quality)", "W&MA", "MP3",
                                                            "OGG",          "FLAC (lossless)"};
// The list position is the level.
const QStringList kFlacLevels{"0 (fastest)", "1", "2", "3", "4", "5 (default)", "6", "7", "8 (smallest)"};
const std::array<const char*, kWmaTagCount> kTagWords{"Title",  "Artist",    "Album Title", "Description",
                                                      "Rating", "Copyright", "Genre",       "Year"};

// A drop-down list without typing and, as at design time, without a selection.
QComboBox* bitrateList(QWidget* parent, const char* name, const QStringList& items, QRect geometry)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(-1);
    list->setGeometry(geometry);
    return list;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

// The information lines of the iPod, WAV and FLAC panels, from `top` (twips) down.
void informationLines(QFrame* panel, const QStringList& lines, const platform::Twips& tw, int top = 150)
{
    for (int i = 0; i < lines.size(); ++i)
        SCLabel::place(panel, lines[i], tw.rect(150, top + i * 450, 4800, 300));
}

// The constant/variable bitrate pair of the MP3 and OGG panels.
void bitratePair(QFrame* panel, const char* prefix, QRadioButton*& constant, QComboBox*& constantList,
                 const QStringList& constantItems, QRadioButton*& variable, QComboBox*& variableList,
                 const QStringList& variableItems, const platform::Twips& tw)
{
    const QString name = QString::fromLatin1(prefix);
    constant = option(panel, (QStringLiteral("opt") + name + QStringLiteral("CBR")).toLatin1().constData(),
                      QStringLiteral("Constant bitrate (CBR)"), tw.rect(150, 150, 4500, 360));
    constantList =
        bitrateList(panel, (QStringLiteral("cmb") + name + QStringLiteral("CBitrate")).toLatin1().constData(),
                    constantItems, tw.rect(450, 600, 2400, 360));
    variable = option(panel, (QStringLiteral("opt") + name + QStringLiteral("VBR")).toLatin1().constData(),
                      QStringLiteral("Variable bitrate (VBR)"), tw.rect(150, 1350, 4500, 360));
    variableList =
        bitrateList(panel, (QStringLiteral("cmb") + name + QStringLiteral("VBitrate")).toLatin1().constData(),
                    variableItems, tw.rect(450, 1800, 2400, 360));
    constant->setChecked(true);
}

} // namespace

void FormatPanel::build(QWidget* window, const platform::Twips& tw)
{
    // "Grapping" (sic): the panel's fixed title, which users and the help pages rely on.
    frFileFormat = new QGroupBox(QStringLiteral("Grapping Format"), window);
    frFileFormat->setObjectName(QStringLiteral("frFileFormat"));
    frFileFormat->resize(tw.toPixelsX(7650), tw.toPixelsY(5300));

    lblSelectFormat =
        SCLabel::place(frFileFormat, QStringLiteral("Select the output file format"), tw.rect(225, 330, 2400, 300));

    extractModeGroup = new QButtonGroup(frFileFormat);
    for (int index = 0; index < kFormatCount; ++index) {
        optExtractMode[std::size_t(index)] = option(
            frFileFormat, QStringLiteral("optExtractMode_%1").arg(index).toLatin1().constData(),
            QString::fromLatin1(kFormatCaptions[std::size_t(index)]), tw.rect(225, 750 + index * 450, 2100, 360));
        extractModeGroup->addButton(optExtractMode[std::size_t(index)], index);
    }
    optExtractMode[kFormatIpod]->setChecked(true);

    for (int index = 0; index < kFormatCount; ++index) {
        auto* panel = new QFrame(frFileFormat);
        panel->setObjectName(QStringLiteral("frFormatSettings_%1").arg(index));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setAutoFillBackground(true); // opaque: only the front panel is seen
        panel->setGeometry(tw.rect(2475, 450, 5025, 4650));
        frFormatSettings[std::size_t(index)] = panel;
    }

    informationLines(frFormatSettings[kFormatIpod],
                     {QStringLiteral("Output File Information:"), QStringLiteral("Channels:                Stereo"),
                      QStringLiteral("Audio Format :          MPEG layer III"),
                      QStringLiteral("Audio Sample Rate: 44KHz"), QStringLiteral("Output Bit Rate:      128 kbps"),
                      QStringLiteral("iPod Default is mp3 format with special settings")},
                     tw);
    informationLines(frFormatSettings[kFormatWav],
                     {QStringLiteral("Output File Information (Same as CD-Quality):"),
                      QStringLiteral("Channels:                Stereo"), QStringLiteral("Audio Format :          PCM"),
                      QStringLiteral("Audio Sample Rate: 44KHz"), QStringLiteral("Sample Size:           16 bit"),
                      QStringLiteral("Output Bit Rate:     1411 kbps"),
                      QStringLiteral("No options are available for WAV format")},
                     tw);

    QFrame* wma = frFormatSettings[kFormatWma];
    SCLabel::place(wma, QStringLiteral("WMA Encoding Bitrate"), tw.rect(150, 120, 2400, 300));
    cmbWMAEncodingBitrate = bitrateList(wma, "cmbWMAEncodingBitrate", {}, tw.rect(150, 420, 2250, 360));
    chkWMAFileTags = new QCheckBox(QStringLiteral("WMA File Tags"), wma);
    chkWMAFileTags->setObjectName(QStringLiteral("chkWMAFileTags"));
    chkWMAFileTags->setGeometry(tw.rect(2700, 420, 2100, 360));
    chkWMAFileTags->setChecked(true);
    frWMATags = new QGroupBox(QStringLiteral("WMA File ID Tags"), wma);
    frWMATags->setObjectName(QStringLiteral("frWMATags"));
    frWMATags->setGeometry(tw.rect(75, 900, 4875, 3675));
    for (int index = 0; index < kWmaTagCount; ++index) {
        const QString word = QString::fromLatin1(kTagWords[std::size_t(index)]);
        lblWMATags[std::size_t(index)] = SCLabel::place(frWMATags, word, tw.rect(150, 330 + index * 405, 1350, 330));
        auto* box = new QLineEdit(word, frWMATags);
        box->setObjectName(QStringLiteral("txtWMATags_%1").arg(index));
        box->setGeometry(tw.rect(1500, 315 + index * 405, 3225, 345));
        txtWMATags[std::size_t(index)] = box;
    }
    // Title, Artist and Album Title come from the track list for every format, WMA included: these
    // three boxes keep their stored texts but are not written.
    for (std::size_t index : {kWmaTitleBox, kWmaArtistBox, kWmaAlbumBox}) {
        txtWMATags[index]->setEnabled(false);
        txtWMATags[index]->setToolTip(
            QStringLiteral("Every format takes the titles, the artist and the album from the track list"));
    }
    for (std::size_t index : {kWmaGenreBox, kWmaYearBox})
        txtWMATags[index]->setToolTip(QStringLiteral("Written to the files of every format"));

    bitratePair(frFormatSettings[kFormatMp3], "MP3", optMP3CBR, cmbMP3CBitrate, kMp3ConstantBitrates, optMP3VBR,
                cmbMP3VBitrate, kMp3VariableBitrates, tw);
    bitratePair(frFormatSettings[kFormatOgg], "OGG", optOGGCBR, cmbOGGCBitrate, kOggBitrates, optOGGVBR, cmbOGGVBitrate,
                kOggBitrates, tw);

    QFrame* flac = frFormatSettings[kFormatFlac];
    SCLabel::place(flac, QStringLiteral("FLAC Compression Level"), tw.rect(150, 120, 2400, 300));
    cmbFLACLevel = bitrateList(flac, "cmbFLACLevel", kFlacLevels, tw.rect(150, 420, 2250, 360));
    cmbFLACLevel->setCurrentIndex(kFlacDefaultLevel);
    informationLines(flac,
                     {QStringLiteral("Output File Information (Lossless):"),
                      QStringLiteral("Channels:                Stereo"), QStringLiteral("Audio Format :          FLAC"),
                      QStringLiteral("Audio Sample Rate: 44KHz"), QStringLiteral("Sample Size:           16 bit"),
                      QStringLiteral("Higher levels: smaller files, slower rips")},
                     tw, 1050);

    // The selected format's panel is in front.
    frFormatSettings[kFormatIpod]->raise();
}

std::array<QString, kWmaTagCount> wmaTagStartWords()
{
    std::array<QString, kWmaTagCount> words;
    for (std::size_t index = 0; index < words.size(); ++index)
        words[index] = QString::fromLatin1(kTagWords[index]);
    return words;
}

int FormatPanel::selectedFormat() const
{
    return extractModeGroup ? extractModeGroup->checkedId() : -1;
}

} // namespace settings
