#pragma once
// RipJob: one rip job, without widgets. Every checked row of the track list, in list order, is
// ripped with the job's one plan (taken when the ripping window loads) through the extractors,
// each track audited into the job's section of the rip log; then the count is reported in the
// completion box. The ripping window shows the job and answers its questions. User-interface
// thread; the job pumps events (between blocks, in its boxes), where Stop may be confirmed.

#include "rip/DiscProof.h"
#include "rip/Extractors.h"
#include "rip/RipPlan.h"
#include "shared/AppState.h"

#include <QString>
#include <functional>
#include <optional>

namespace rip {

// What the job asks of the window that shows it, live: the track list (the status poll may empty
// it during the job), the Stop confirmation and where the job shows the track it rips.
struct RipJobView {
    std::function<int()> rowCount;
    // The row at `row` (0-based): its disc track (0-based) and whether it is checked; none once the
    // row is gone.
    struct Row {
        int track;
        bool checked;
    };
    std::function<std::optional<Row>(int row)> row;
    std::function<bool()> stopConfirmed;
    std::function<void(int track)> showTrack;
    // What the job waits for before its first track (the database, the drive's offset); may be empty.
    std::function<void(const QString& activity)> showActivity;
};

// What the window does at the job's end besides the completion box; each may be empty.
struct RipJobEnding {
    // Before the box: the box's title and text, for a notice outside the window.
    std::function<void(const QString& title, const QString& text)> notify;
    // The user asked to see the output folder or the rip log (a local path); must not block.
    std::function<void(const QString& path)> open;
};

// The completion box's named buttons (their texts are what the user reads and presses).
inline const QString kOpenFolderButton = QStringLiteral("Open folder");
inline const QString kOpenLogButton = QStringLiteral("Open log");

class RipJob {
public:
    // `state`, `extractors`, `owner` (the window handle given to the library at the end) and what
    // `proofServices` points to are borrowed; `programFolder` holds Errors.log.
    RipJob(shared::AppState& state, Extractors& extractors, RipPlan plan, void* owner, const QString& programFolder,
           ProofServices proofServices = {});

    // Runs the job once; returns when its last box has been answered. state.CancelRequested is
    // false afterwards.
    void run(const RipJobView& view);

    const RipPlan& plan() const { return plan_; }
    void setEnding(RipJobEnding ending) { ending_ = std::move(ending); }

private:
    struct Ripped {
        int tracks = 0; // completed
        int failed = 0;
        int stopped = 0; // cut short by Stop (their shorter files stay)
        QString logPath; // the rip log, when it was written
        QString errorLog; // the Errors.log last written to
        QString summary; // the AccurateRip sentence, when the database was asked
    };
    // Rips the checked rows.
    Ripped ripRows(const RipJobView& view);
    // The completion box (with the notice and the tray first), and what the user asked to see.
    void report(const Ripped& ripped, bool stopped);

    shared::AppState& state_;
    Extractors& extractors_;
    const RipPlan plan_;
    void* owner_;
    QString programFolder_;
    ProofServices proofServices_;
    RipJobEnding ending_;
    bool trayLockedAtStart_ = false; // by the user, before the job locked it for its reads
};

} // namespace rip
