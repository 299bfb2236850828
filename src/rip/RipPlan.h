#pragma once
// RipPlan: what a rip job was asked to do, taken once from the settings panels when the job
// starts, so that every track of the job is ripped the same way. TrackStep: everything one track of
// the plan needs (which extractor, the track's file, and what that extractor is given); the
// extractors read nothing else. Plain values; any thread.

#include "rip/TrackTags.h"
#include "rip/WmaTags.h"
#include "shared/RipFormat.h"

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace rip {

using shared::RipFormat;

struct RipPlan {
    QString folder; // the output folder as typed; files are folder + "/TRACK<n>.<ext>"
    RipFormat format = RipFormat::None;
    bool constantBitrate = true; // MP3 and OGG: constant (CBR) or average/variable bit rate
    QString bitrate; // MP3 and OGG: kbit/s as digits ("128"); "0" when no rate is chosen
    int wmaBitrate = 0; // WMA: bit/s, as the encoder lists them
    QString encoderKey; // MP3 and OGG (and iPod): "MP3C", "MP3V", "OGGC" or "OGGV"
    bool writeWmaTags = false; // WMA: `tags` and the WMA-only texts below are written
    WmaBoxTexts wmaBoxes; // the Description, Rating and Copyright boxes the user filled
    int flacLevel = 5; // FLAC: libFLAC's compression level, 0 (fastest) to 8 (smallest)
    TagSources tags; // what every tagged format's tags say; its titles are what the ripping window shows
    bool onlineLookups = true; // the AccurateRip database may be asked
    bool testAndCopy = false; // every track is read twice and the reads compared
    bool ejectAfterRipping = false; // the tray opens after a job that ripped a track and was not stopped
};

// Which extractor one track goes through.
enum class Extractor { None, Wav, Wma, CommandLine, Flac };

struct TrackStep {
    Extractor extractor = Extractor::None;
    QString encoderKey; // CommandLine only
    QString bitrate; // CommandLine only, kbit/s
    QString outFile; // the file the track goes to: folder + "/TRACK<n>" and the format's suffix
    int track = -1; // the disc track, 0-based
    int wmaBitrate = 0; // Wma only: bit/s
    std::vector<std::pair<QString, QString>> wmaTags; // Wma only: (name, text) of each tag set, in order
    int flacLevel = 5; // Flac only
    platform::FileTags tags; // Flac and CommandLine: written once the file is complete
};

// The encoder key of a format with a command-line encoder: iPod is MP3 at a constant rate; empty
// for the formats without one.
QString encoderKeyFor(RipFormat format, bool constantBitrate);

// What disc track `track` (0-based) of `plan` runs. Pure.
TrackStep stepFor(const RipPlan& plan, int track);
// Disc track `track` (0-based) through command-line encoder `encoderKey` at `bitrate` kbit/s into
// `outFile`, without tags. Pure.
TrackStep commandLineStep(int track, const QString& encoderKey, const QString& bitrate, const QString& outFile);

} // namespace rip
