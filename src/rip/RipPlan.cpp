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

TrackStep stepFor(const RipPlan& plan, int track)
{
    const QString stem = TrackFileStem(plan.folder, track + 1);
    switch (plan.format) {
    case RipFormat::Wav: return {Extractor::Wav, {}, {}, stem + QStringLiteral(".WAV")};
    case RipFormat::Wma: return {Extractor::Wma, {}, {}, stem + QStringLiteral(".WMA")};
    case RipFormat::Flac: return {Extractor::Flac, {}, {}, stem + QStringLiteral(".flac")};
    case RipFormat::Ipod:
        // The iPod preset: MP3 at a constant 128 kbit/s whatever the MP3 panel says.
        return {Extractor::CommandLine, QStringLiteral("MP3C"), QStringLiteral("128"), stem + QStringLiteral(".mp3")};
    case RipFormat::Mp3: return {Extractor::CommandLine, plan.encoderKey, plan.bitrate, stem + QStringLiteral(".mp3")};
    case RipFormat::Ogg: return {Extractor::CommandLine, plan.encoderKey, plan.bitrate, stem + QStringLiteral(".ogg")};
    default: return {};
    }
}

} // namespace rip
