/*
 * Copies the present values of the settings panels into a RipPlan, so that later changes in the
 * widgets do not reach a plan already taken. The format is settled first, because it decides which
 * bit-rate list is read.
 */
#include "rip/TakePlan.h"

#include "rip/RipNaming.h"

namespace rip {

RipPlan takePlan(const settings::FormatPanel& format, const settings::GeneralOptionsPanel& general,
                 const std::array<QString, 8>& wmaTagNames)
{
    RipPlan plan;
    plan.folder = general.txtExtractPath->text();
    const int selected = format.selectedFormat();
    // The range check comes before the cast: no selection (-1) or an index past the last format
    // becomes RipFormat::None.
    plan.format = selected >= 0 && selected < settings::kFormatCount ? RipFormat(selected) : RipFormat::None;
    if (plan.format == RipFormat::Mp3) {
        plan.constantBitrate = format.optMP3CBR->isChecked();
        plan.bitrate =
            bitrateText((plan.constantBitrate ? format.cmbMP3CBitrate : format.cmbMP3VBitrate)->currentText());
    } else if (plan.format == RipFormat::Ogg) {
        plan.constantBitrate = format.optOGGCBR->isChecked();
        plan.bitrate =
            bitrateText((plan.constantBitrate ? format.cmbOGGCBitrate : format.cmbOGGVBitrate)->currentText());
    }
    // Must follow the branches above, which set constantBitrate for MP3 and OGG.
    plan.encoderKey = encoderKeyFor(plan.format, plan.constantBitrate);
    if (format.cmbWMAEncodingBitrate->currentIndex() >= 0)
        plan.wmaBitrate = format.cmbWMAEncodingBitrate->currentData().toInt();
    plan.writeWmaTags = format.chkWMAFileTags->isChecked();
    // An index outside the list, such as -1 for no selection, falls back to the default level.
    const int level = format.cmbFLACLevel->currentIndex();
    plan.flacLevel = level >= 0 && level < settings::kFlacLevelCount ? level : settings::kFlacDefaultLevel;
    plan.wmaTagNames = wmaTagNames;
    for (std::size_t index = 0; index < plan.wmaTagTexts.size(); ++index)
        plan.wmaTagTexts[index] = format.txtWMATags[index]->text();
    return plan;
}

} // namespace rip
