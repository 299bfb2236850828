#pragma once
// frmRipp: the ripping window. It shows the track being ripped, the output folder, the track's
// progress (moved by the main window's status poll) and a Stop button. One second after it loads it
// runs the rip job once, then reports and closes itself. User-interface thread only.

#include "platform/skin/SCLabel.h"
#include "rip/TrackResult.h"

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

class frmMain;

class frmRipp : public QDialog {
    Q_OBJECT
public:
    // Creates and loads the window for `owner`: sets IsRipping and creates the output folder.
    explicit frmRipp(frmMain& owner);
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
    // Rips the row at `row` (0-based) in the selected format.
    rip::TrackResult ripRow(int row);

    frmMain& main_;
    bool finished_ = false;
};
