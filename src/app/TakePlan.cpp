#include "app/TakePlan.h"

#include "platform/audio/modBass.h"
#include "rip/RipNaming.h"

#include <algorithm>

namespace app {

using rip::RipFormat;
using rip::RipPlan;
using rip::TagSources;

namespace {

// The disc's texts as the track panel shows them, the chosen release and the filled Genre and Year boxes.
TagSources takeTagSources(const cd::DiscTexts& texts, const settings::FormatPanel& format, int drive)
{
    TagSources sources;
    const int trackCount = bass::BASS_CD_GetTracks(bass::DWORD(drive));
    sources.trackCount = std::max(trackCount, 0);
    sources.album = texts.album();
    sources.albumArtist = texts.artist();
    for (int track = 0; track < sources.trackCount; ++track) {
        sources.trackTitles.push_back(texts.trackTitle(track));
        sources.trackArtists.push_back(texts.trackArtist(track));
    }
    sources.release = texts.release();
    sources.discId = texts.discKey();
    sources.coverImage = texts.coverImage();
    sources.coverMimeType = texts.coverMimeType();
    std::array<QString, settings::kWmaTagCount> boxTexts;
    for (std::size_t index = 0; index < boxTexts.size(); ++index)
        boxTexts[index] = format.txtWMATags[index]->text();
    takeGenreAndYear(sources, boxTexts, settings::wmaTagStartWords());
    return sources;
}

} // namespace

RipPlan takePlan(const settings::FormatPanel& format, const settings::GeneralOptionsPanel& general, int drive,
                 const cd::DiscTexts& texts)
{
    RipPlan plan;
    plan.folder = general.txtExtractPath->text();
    plan.onlineLookups = general.chkOnlineLookups->isChecked();
    plan.testAndCopy = general.chkTestAndCopy->isChecked();
    plan.ejectAfterRipping = general.chkEjectAfterRipping->isChecked();
    const int selected = format.selectedFormat();
    plan.format = selected >= 0 && selected < settings::kFormatCount ? RipFormat(selected) : RipFormat::None;
    if (plan.format == RipFormat::Mp3) {
        plan.constantBitrate = format.optMP3CBR->isChecked();
        plan.bitrate =
            rip::bitrateText((plan.constantBitrate ? format.cmbMP3CBitrate : format.cmbMP3VBitrate)->currentText());
    } else if (plan.format == RipFormat::Ogg) {
        plan.constantBitrate = format.optOGGCBR->isChecked();
        plan.bitrate =
            rip::bitrateText((plan.constantBitrate ? format.cmbOGGCBitrate : format.cmbOGGVBitrate)->currentText());
    }
    plan.encoderKey = rip::encoderKeyFor(plan.format, plan.constantBitrate);
    if (format.cmbWMAEncodingBitrate->currentIndex() >= 0)
        plan.wmaBitrate = format.cmbWMAEncodingBitrate->currentData().toInt();
    plan.writeWmaTags = format.chkWMAFileTags->isChecked();
    const int level = format.cmbFLACLevel->currentIndex();
    plan.flacLevel = level >= 0 && level < settings::kFlacLevelCount ? level : settings::kFlacDefaultLevel;
    // A WMA-only box still showing its own label word is not written.
    const std::array<QString, settings::kWmaTagCount> words = settings::wmaTagStartWords();
    const auto filled = [&](std::size_t box) {
        const QString text = format.txtWMATags[box]->text().trimmed();
        return text == words[box] ? QString() : text;
    };
    plan.wmaBoxes = {filled(settings::kWmaDescriptionBox), filled(settings::kWmaRatingBox),
                     filled(settings::kWmaCopyrightBox)};
    // Taken whatever the format: the ripping window shows the titles, also of WAV files, which
    // carry no tags.
    plan.tags = takeTagSources(texts, format, drive);
    return plan;
}

} // namespace app
