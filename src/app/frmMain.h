#pragma once
// frmMain: the one long-lived window. It owns the program's state (the selected drive, the playing
// or ripping stream, the flags) and the controls of the four panels; the controls of the settings
// panels are the settings themselves. Its operations are defined in the folders of their
// subsystems: app/ (start-up, commands, layout, hook), cd/, playback/, settings/, rip/.
// Everything runs on the user-interface thread.

#include "cd/CdDrivePanel.h"
#include "cd/CommandButtons.h"
#include "cd/TrackPanel.h"
#include "platform/audio/AudioTypes.h"
#include "platform/window/Twips.h"
#include "rip/TrackResult.h"
#include "settings/FormatPanel.h"
#include "settings/GeneralOptionsPanel.h"

#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace platform {
class MovieControl;
class SkinEngine;
}

class frmMain : public QWidget {
    Q_OBJECT
public:
    // Creates the window object (the Initialize event): the skin engine and every control.
    // `programFolder` holds Main.swf and Skin.skf; `twips` converts the designed twips to pixels.
    frmMain(const QString& programFolder, const platform::Twips& twips);
    ~frmMain() override;

    // The Load event, run once before the window is shown. False when start-up must end.
    bool Load();

    const QString& programFolder() const { return programFolder_; }
    const platform::Twips& twips() const { return twips_; }

    // --- Shell (app/) ---------------------------------------------------------------------------
    std::unique_ptr<platform::SkinEngine> SkinEngine;
    platform::MovieControl* Flash = nullptr;
    int LastDriveIndex = -1;
    std::array<QString, 8> WmaTagNames;

    void Flash_FSCommand(const QString& command, const QString& args);
    void LayoutMainWindow();
    void StartHook();
    void StopHook();

    // --- CD drive and disc (cd/) ----------------------------------------------------------------
    int DriveIndex = 0;
    cd::CdDrivePanel cdDrivePanel;
    cd::TrackPanel trackPanel;
    cd::CommandButtons commandButtons;
    QTimer* tmrPlaybackPosition = nullptr;

    // The drive status poll: one tick of tmrPlaybackPosition.
    void tmrPlaybackPosition_Timer();

    void EnumerateDrives();
    void cmbCDDrives_Click();
    void ShowDriveInfo();
    void cmdButton_Click(int index);
    void RefreshTrackList();
    void LoadTrackListFromCDText(const char* lngTagPtr, int lTrackCount);
    void ClearTrackList();
    // The disc track (0-based) that the row at `row` (0-based) stands for; -1 when there is no such row.
    int trackOfRow(int row) const;
    // The selected row (0-based), -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    int rowCount() const;

    // --- Playback (playback/) -------------------------------------------------------------------
    bass::HSTREAM PlaybackChannel = 0;
    bool SeekDragging = false;

    void PlayTrack(int track);
    void PlayNextTrack(int lCurrentTrackNumber);
    void CDError();
    // The sound device failed while playing (the library's device-lost routine, queued here).
    void SoundDeviceLost();
    void FadeOutPlayback();
    void lsTracks_DblClick();
    void SliderVolume_Scroll();
    void SliderVolume_Change();
    void SliderBalance_Scroll();
    void SliderPosition_Click();

    // --- Settings (settings/) -------------------------------------------------------------------
    settings::FormatPanel formatPanel;
    settings::GeneralOptionsPanel generalOptions;

    // A format option became selected (by the user or by code): its settings panel comes to the front.
    void optExtractMode_Click(int index);
    void cmdBrowseFolder_Click();

    // --- Ripping (rip/) -------------------------------------------------------------------------
    bool CancelRequested = false;
    void StopRipping() { CancelRequested = true; }
    void LoadWMAEncoderRates();
    // Opens the ripping window, modal to this window; it runs the rip job and closes itself.
    void openRippingWindow();
    // The three extractors: one disc track (0-based) into one file of the output folder.
    rip::TrackResult ExtractAudioTrackToWav(int lTrack);
    rip::TrackResult ExtractAudioTrackToWMA(int lTrack, int lngBitrate);
    rip::TrackResult Converter(const QString& origfile, const QString& toencoder, const QString& bitrate,
                               const QString& outfile, bool iscd);
    // The progress bar of the open ripping window, null while none is open.
    QPointer<QProgressBar> prgRipper;

protected:
    // The QueryUnload event: the shutdown sequence. Never cancels the close.
    void closeEvent(QCloseEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectControls();
    void connectPlaybackControls();
    void connectSettingsControls();
    // Artist and album unknown, a row for every audio track.
    void listWithoutDiscText(int trackCount);
    // Start-up: tells the user about a settings file that could not be read and was set aside.
    void reportBrokenSettings();

    // The CD-TEXT error box has been shown for the disc in the drive; cleared when the drive has no
    // disc or another drive is chosen, so the same disc does not show it on every rebuild.
    bool cdTextErrorShown_ = false;
    // True while RefreshTrackList runs (its error box pumps events, the status poll among them).
    bool refreshingTrackList_ = false;

    QString programFolder_;
    platform::Twips twips_;
    bool shutDown_ = false;
};
