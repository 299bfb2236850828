#pragma once
// frmRipp: the ripping window. It shows the rip job (rip::RipJob): the track being ripped and its
// title, the output folder, the track's progress (moved by the status poll, which is handed this
// window's bar while it is open), the job's progress ("Track 2 of 5"), its reading speed and time
// left (rip::RipPace, sampled twice a second in the job's event pumps) and a Stop button. One
// second after it loads it runs the job once, then closes itself. User-interface thread only.

#include "cd/StatusPoll.h"
#include "cd/TrackList.h"
#include "platform/skin/SCLabel.h"
#include "rip/Extractors.h"
#include "rip/RipJob.h"
#include "rip/RipPace.h"
#include "rip/RipPlan.h"
#include "shared/AppState.h"
#include "views/TrackPanel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace rip {

// What the main window hands the ripping window; everything is borrowed and outlives the window.
struct RipWindowParts {
    QWidget& owner; // the window this one is modal to
    shared::AppState& state; // state.Ripping is set while this window is open
    cd::StatusPoll& poll; // shows the track's progress on this window's bar while it is open
    cd::TrackList& tracks; // read live: the status poll may empty it during the job
    cd::TrackPanel& trackPanel; // the check boxes of the rows
    Extractors& extractors;
    RipPlan plan; // the job's one plan: the settings as they stand when the window opens
    QString programFolder; // holds Errors.log
    QString styleSheet; // the look of the main window's panels
    rip::ProofServices proof; // what proves the job's rips
};

} // namespace rip

class frmRipp : public QDialog {
    Q_OBJECT
public:
    // Creates and loads the window: sets the ripping flag of the state and creates the output folder.
    explicit frmRipp(const rip::RipWindowParts& parts);
    ~frmRipp() override;

    SCLabel* lblRip = nullptr;
    QProgressBar* prgRipper = nullptr;
    SCLabel* lblRippingPath = nullptr;
    QPushButton* cmdStop = nullptr;
    QTimer* tmrRipp = nullptr;
    // Beside the designed controls: the track's title (right of lblRip), the job's progress and its
    // pace (left and right of cmdStop), and the timer that samples the pace while the job runs.
    SCLabel* lblTrackTitle = nullptr;
    SCLabel* lblJobProgress = nullptr;
    SCLabel* lblPace = nullptr;
    QTimer* tmrPace = nullptr;
    bool StopConfirmed = false;

    // Runs the rip job (every checked row in the chosen format, the count reported) and closes the window.
    void RunRipJob();
    void cmdStop_Click();

    // The designed outer size, frame and title bar included (pixels).
    static constexpr QSize kOuterSize{410, 151};

public slots:
    // The window has no close box: it closes only when its rip job is done.
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    // Sizes the client area so that the framed window measures kOuterSize; lays the controls in it.
    void fitFrame();
    void createControls();
    void Form_Load();
    // Ends the job: clears the flags and closes the window.
    void finish();
    // The job reaches disc track `track` (0-based).
    void showTrack(int track);
    // Samples the read position of the track being ripped and shows the speed and time left.
    void showPace();
    rip::RipWindowParts parts_;
    rip::RipJob job_;
    bool finished_ = false;
    bool started_ = false; // RunRipJob has begun
    // The job's pace: its checked tracks, the one being ripped (1-based; 0 before the first) and
    // the stream that was current when it started (not yet the track's own).
    std::optional<rip::RipPace> pace_;
    QElapsedTimer clock_;
    int jobTracks_ = 0;
    int jobTrack_ = 0;
    bass::HSTREAM streamBeforeTrack_ = 0;
};
