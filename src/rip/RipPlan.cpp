/*
 * Turns a job's plan into the step of one track. extractorFor() picks the extractor and the file
 * from the format, then stepFor() adds the track index and the settings or tags that this
 * extractor takes. For MP3 and OGG the encoder key and bit rate are copied from the plan as they
 * stand, so they must already fit its format. Nothing is kept between calls.
 */
#include "rip/RipPlan.h"

#include "rip/RipNaming.h"

namespace rip {

QString encoderKeyFor(RipFormat format, bool constantBitrate)
{
    switch (format) {
    case RipFormat::Ipod: return QStringLiteral("MP3C");
    case RipFormat::Mp3: return constantBitrate ? QStringLiteral("MP3C") : QStringLiteral("MP3V");
    case RipFormat::Ogg: return constantBitrate ? QStringLiteral("OGGC") : QStringLiteral("OGGV");
    default: return {};
    }
}

namespace {

TrackStep makeStep(Extractor extractor, const QString& encoderKey, const QString& bitrate, const QString& outFile)
{
    TrackStep step;
    step.extractor = extractor;
    step.encoderKey = encoderKey;
    step.bitrate = bitrate;
    step.outFile = outFile;
    return step;
}

// Which extractor, with its encoder key and bit rate, and the file.
TrackStep extractorFor(const RipPlan& plan, int track)
{
    // Tracks count from 0 here but from 1 in file names: track 0 in "/out" gives the stem
    // "/out/TRACK1".
    const QString stem = TrackFileStem(plan.folder, track + 1);
    switch (plan.format) {
    case RipFormat::Wav: return makeStep(Extractor::Wav, {}, {}, stem + QStringLiteral(".WAV"));
    case RipFormat::Wma: return makeStep(Extractor::Wma, {}, {}, stem + QStringLiteral(".WMA"));
    case RipFormat::Flac: return makeStep(Extractor::Flac, {}, {}, stem + QStringLiteral(".flac"));
    case RipFormat::Ipod:
        // The iPod preset: MP3 at a constant 128 kbit/s whatever the MP3 panel says.
        return makeStep(Extractor::CommandLine, QStringLiteral("MP3C"), QStringLiteral("128"),
                        stem + QStringLiteral(".mp3"));
    case RipFormat::Mp3:
        return makeStep(Extractor::CommandLine, plan.encoderKey, plan.bitrate, stem + QStringLiteral(".mp3"));
    case RipFormat::Ogg:
        return makeStep(Extractor::CommandLine, plan.encoderKey, plan.bitrate, stem + QStringLiteral(".ogg"));
    // RipFormat::None ends here: the step keeps Extractor::None and an empty file name, and
    // stepFor() adds only the track index.
    default: return {};
    }
}

} // namespace

TrackStep stepFor(const RipPlan& plan, int track)
{
    TrackStep step = extractorFor(plan, track);
    step.track = track;
    // The choice goes by extractor, not format, so MP3, OGG and iPod share one case; settings of
    // the other extractors keep their defaults.
    switch (step.extractor) {
    case Extractor::Wma:
        // The bit rate is set with or without tags; wmaTags stays empty when writeWmaTags is off.
        step.wmaBitrate = plan.wmaBitrate;
        if (plan.writeWmaTags)
            step.wmaTags = wmaTagsFor(fileTagsFor(plan.tags, track), plan.wmaBoxes);
        break;
    case Extractor::Flac:
        step.flacLevel = plan.flacLevel;
        step.tags = fileTagsFor(plan.tags, track);
        break;
    case Extractor::CommandLine: step.tags = fileTagsFor(plan.tags, track); break;
    case Extractor::Wav:
    case Extractor::None: break;
    }
    return step;
}

TrackStep commandLineStep(int track, const QString& encoderKey, const QString& bitrate, const QString& outFile)
{
    TrackStep step = makeStep(Extractor::CommandLine, encoderKey, bitrate, outFile);
    step.track = track;
    return step;
}

} // namespace rip
