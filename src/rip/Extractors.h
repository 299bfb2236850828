#pragma once
// Extractors: the four ways one disc track (0-based) of the selected drive becomes one file of
// the plan's folder. Each runs on the user-interface thread and returns when the track is done,
// pumping events between blocks so the ripping window stays live (its Stop sets
// state.CancelRequested, which ends the extractor at the next block). The decoding stream is
// state.PlaybackChannel while an extractor runs, so the status poll shows its progress.
//
// The data path: the library's decoding stream -> BASS_ChannelGetData in blocks -> the WAV file
// (WavExtractor.cpp), the WMA encoder (WmaExtractor.cpp), libFLAC's encoder in this process
// (FlacExtractor.cpp) or, through BASS_Encode_Start, the standard input of lame or oggenc
// (Converter.cpp).

#include "rip/ChecksumWorker.h"
#include "rip/RipLog.h"
#include "rip/RipPlan.h"
#include "rip/TrackResult.h"
#include "shared/AppState.h"

#include <QString>
#include <QWidget>
#include <vector>

namespace rip {

class Extractors {
public:
    // `window` is disabled while a track is extracted and is the window handle given to the
    // library; `programFolder` holds Errors.log. All are borrowed.
    Extractors(shared::AppState& state, QWidget& window, const QString& programFolder);

    // Runs the extractor the plan chooses for `track` (stepFor), then writes the tags of a
    // completed MP3, Ogg or FLAC file; tags that cannot be written are logged in Errors.log. With an
    // audit set, the track's read report is asked of its stream once the extractor is done.
    TrackResult extract(int track, const RipPlan& plan);
    // The audit of the tracks extracted from now on (null: none). Borrowed; the rip job sets it
    // around each extract().
    void auditInto(TrackAudit* audit)
    {
        checksumWorker_.finish(); // nothing is summed into an audit that is let go
        audit_ = audit;
    }
    const QString& programFolder() const { return programFolder_; }

    TrackResult ExtractAudioTrackToWav(int lTrack, const RipPlan& plan);
    TrackResult ExtractAudioTrackToWMA(int lTrack, const RipPlan& plan);
    // TRACK<n>.flac at the plan's compression level. A cancelled track is finished as a valid,
    // shorter file of what was read; a failed one is removed.
    TrackResult ExtractAudioTrackToFlac(int lTrack, const RipPlan& plan);
    // `origfile` is the disc track number (0-based) as text; `toencoder` and `bitrate` as in
    // composeEncoderCommand; the encoder writes `outfile`.
    TrackResult Converter(const QString& origfile, const QString& toencoder, const QString& bitrate,
                          const QString& outfile, bool iscd);

private:
    // What the box says when a track's decoding stream cannot be created.
    static inline const QString kNoStreamText = QStringLiteral("Unable to Create CD Stream!");
    // Creates the decoding stream of disc track `track` (0-based) in state.PlaybackChannel. When it
    // cannot, shows the kNoStreamText box and returns false.
    bool openDecodingStream(int track);

    // Writes the tags of a completed file of disc track `track`.
    void tagFile(const QString& file, const RipPlan& plan, int track);

    // Every extractor calls this once per block, with the buffer whose first `bytes` the block's
    // BASS_ChannelGetData delivered, in the order read: they feed the audit's checksums (nothing
    // without an audit). The buffer may come back as another one of the same size.
    void checksum(std::vector<char>& buffer, int bytes)
    {
        if (audit_ && bytes > 0)
            checksumWorker_.feed(audit_->checksums, buffer, std::size_t(bytes));
    }

    ChecksumWorker checksumWorker_; // sums the checksums beside the extractor
    TrackAudit* audit_ = nullptr;
    shared::AppState& state_;
    QWidget& window_;
    QString programFolder_;
};

} // namespace rip
