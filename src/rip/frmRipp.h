#pragma once
// frmRipp: the ripping window. It shows the track being ripped, the output folder, the track's
// progress (moved by the main window's status poll) and a Stop button. One second after it loads it
// runs the rip job once, then reports and closes itself. User-interface thread only.

#include "cd/TrackList.h"
#include "cd/TrackPanel.h"
#include "platform/skin/SCLabel.h"
#include "rip/Extractors.h"
#include "rip/RipPlan.h"
#include "rip/TrackResult.h"
#include "shared/AppState.h"

#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace rip {

// What the main window hands the ripping window; everything is borrowed and outlives the window.
struct RipWindowParts {
    QWidget& owner; // the window this one is modal to
    shared::AppState& state; // state.Ripping is set while this window is open
    QPointer<QProgressBar>& progress; // set to this window's progress bar while it is open
    cd::TrackList& tracks; // read live: the status poll may empty it during the job
    cd::TrackPanel& trackPanel; // the check boxes of the rows
    Extractors& extractors;
    std::function<RipPlan()> takePlan; // the settings as they stand when the job starts
    QString styleSheet; // the look of the main window's panels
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
    bool StopConfirmed = false;

    // Rips every checked row in the chosen format, reports the count and closes the window.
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
    rip::RipWindowParts parts_;
    bool finished_ = false;
    bool started_ = false; // RunRipJob has begun
};
