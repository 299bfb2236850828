#pragma once
// frmMain: the one long-lived window and the program's composition root. It owns the program's
// state (shared::AppState), the controls of the four panels (the controls of the settings panels
// are the settings themselves) and the subsystems built on them: cd::DriveList, cd::TrackList,
// cd::StatusPoll, playback::Playback, settings::SettingsControls, the settings store (modSettings)
// and rip::Extractors with the ripping window frmRipp. The subsystems' operations keep their names here as forwarders.
// Everything runs on the user-interface thread.

#include "accuraterip/DatabaseClient.h"
#include "app/FaceStatus.h"
#include "app/TakePlan.h"
#include "cd/DriveList.h"
#include "cd/ReleaseLookup.h"
#include "cd/StatusPoll.h"
#include "cd/TrackList.h"
#include "help/HelpWindow.h"
#include "lookup/DiscLookup.h"
#include "platform/audio/AudioTypes.h"
#include "platform/net/NetworkService.h"
#include "platform/window/Twips.h"
#include "playback/Playback.h"
#include "rip/Extractors.h"
#include "rip/TrackResult.h"
#include "rip/frmRipp.h"
#include "settings/SettingsControls.h"
#include "settings/WmaEncoderRates.h"
#include "settings/modSettings.h"
#include "shared/AppState.h"
#include "views/CdDrivePanel.h"
#include "views/CommandButtons.h"
#include "views/FormatPanel.h"
#include "views/GeneralOptionsPanel.h"
#include "views/TrackPanel.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace platform {
class MovieControl;
class SkinEngine;
}

namespace app {
class Keyboard;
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

    // The long-lived state; the names below are the same fields under their familiar names.
    shared::AppState state;
    int& DriveIndex = state.DriveIndex;
    int& LastDriveIndex = state.LastDriveIndex;
    bass::HSTREAM& PlaybackChannel = state.PlaybackChannel;
    bool& CancelRequested = state.CancelRequested;
    bool& SeekDragging = state.SeekDragging;
    std::array<QString, 8>& WmaTagNames = state.WmaTagNames;

    // --- Shell (app/) ---------------------------------------------------------------------------
    std::unique_ptr<platform::SkinEngine> SkinEngine;
    platform::MovieControl* Flash = nullptr;

    void Flash_FSCommand(const QString& command, const QString& args);
    void LayoutMainWindow();
    void StartHook();
    void StopHook();

    // --- Help (help/) ---------------------------------------------------------------------------
    // Brings the one help window to the front, making it on first use; a box when the pages are missing.
    void showHelp() { help::showHelp(helpWindow_, help::pagesFolder(programFolder_), this); }
    help::HelpWindow* helpWindow() const { return helpWindow_; }

    // --- CD drive and disc (cd/) ----------------------------------------------------------------
    cd::CdDrivePanel cdDrivePanel;
    cd::TrackPanel trackPanel;
    cd::CommandButtons commandButtons;
    QTimer* tmrPlaybackPosition = nullptr;

    // The drive status poll: one tick of tmrPlaybackPosition.
    // The face learns of what the tick found (playing, paused, tray open, no disc, the title).
    void tmrPlaybackPosition_Timer()
    {
        statusPoll_->tick();
        faceStatus_->update();
    }
    cd::StatusPoll& statusPoll() { return *statusPoll_; }

    void EnumerateDrives() { driveList_->EnumerateDrives(); }
    void cmbCDDrives_Click() { driveList_->cmbCDDrives_Click(); }
    void ShowDriveInfo() { driveList_->ShowDriveInfo(); }
    void cmdButton_Click(int index) { driveList_->cmdButton_Click(index); }
    void RefreshTrackList() { trackList_->RefreshTrackList(); }
    void LoadTrackListFromCDText(const char* lngTagPtr, int lTrackCount)
    {
        trackList_->LoadTrackListFromCDText(lngTagPtr, lTrackCount);
    }
    void ClearTrackList() { trackList_->ClearTrackList(); }
    // The disc track (0-based) that the row at `row` (0-based) stands for; -1 when there is no such row.
    int trackOfRow(int row) const { return trackList_->trackOfRow(row); }
    // The selected row (0-based), -1 when none.
    int selectedRow() const { return trackList_->selectedRow(); }
    void selectRow(int row) { trackList_->selectRow(row); }
    int rowCount() const { return trackList_->rowCount(); }
    // The disc's texts (what the user typed, the chosen release, CD-TEXT) and their lookups.
    cd::DiscTexts& discTexts() { return trackList_->texts(); }
    cd::ReleaseLookup& releaseLookup() { return *releaseLookup_; }

    // --- Playback (playback/) -------------------------------------------------------------------

    void PlayTrack(int track) { playback_->PlayTrack(track); }
    void PlayNextTrack(int lCurrentTrackNumber) { playback_->PlayNextTrack(lCurrentTrackNumber); }
    void CDError() { playback_->CDError(); }
    // The sound device failed while playing (the library's device-lost routine, queued here).
    void SoundDeviceLost() { playback_->SoundDeviceLost(); }
    void FadeOutPlayback() { playback_->FadeOutPlayback(); }
    void lsTracks_DblClick() { playback_->lsTracks_DblClick(); }
    void SliderVolume_Scroll() { playback_->SliderVolume_Scroll(); }
    void SliderVolume_Change() { playback_->SliderVolume_Change(); }
    void SliderBalance_Scroll() { playback_->SliderBalance_Scroll(); }
    void SliderPosition_Click() { playback_->SliderPosition_Click(); }

    // --- Settings (settings/) -------------------------------------------------------------------
    settings::FormatPanel formatPanel;
    settings::GeneralOptionsPanel generalOptions;

    // A format option became selected (by the user or by code): its settings panel comes to the front.
    void optExtractMode_Click(int index) { settingsControls_->optExtractMode_Click(index); }
    void cmdBrowseFolder_Click() { settingsControls_->cmdBrowseFolder_Click(); }
    // The settings store (modSettings) on this window's controls.
    bool SaveSettings()
    {
        const bool saved = modSettings::SaveSettings(settingsStore_);
        if (saved)
            storedSettings_ = modSettings::PanelSettings(settingsStore_);
        return saved;
    }
    void LoadSettings()
    {
        modSettings::LoadSettings(settingsStore_);
        storedSettings_ = modSettings::PanelSettings(settingsStore_);
    }
    // True when the settings panels hold values that a load would replace: values other than the
    // panels showed after the last load or successful save.
    bool settingsChanged() const { return modSettings::PanelSettings(settingsStore_) != storedSettings_; }
    // The panel that was on top when the face last hid the panels (nullptr: none); the face's
    // commands put it back when the user keeps unsaved settings.
    QWidget* panelBeforeHide = nullptr;
    // The panel the face raised last, above the face and not hidden; nullptr when none lies above it.
    QWidget* raisedPanel() const;
    void RestoreFileFormat() { modSettings::RestoreFileFormat(settingsStore_); }

    // --- Ripping (rip/) -------------------------------------------------------------------------
    void StopRipping() { CancelRequested = true; }
    void LoadWMAEncoderRates() { settings::LoadWMAEncoderRates(formatPanel); }
    // Opens the ripping window, modal to this window; it runs the rip job and closes itself.
    void openRippingWindow();
    // What the ripping window is handed.
    rip::RipWindowParts ripWindowParts();
    // The rip plan of the settings panels as they stand.
    rip::RipPlan takeRipPlan() const
    {
        return app::takePlan(formatPanel, generalOptions, state.DriveIndex, trackList_->texts());
    }
    // The extractors: one disc track (0-based) into one file of the output folder, with the plan of
    // the settings as they stand (the WMA one at `lngBitrate` bit/s); no tags, no rip log.
    rip::TrackResult ExtractAudioTrackToWav(int lTrack) { return extractFileAs(rip::RipFormat::Wav, lTrack); }
    rip::TrackResult ExtractAudioTrackToFlac(int lTrack) { return extractFileAs(rip::RipFormat::Flac, lTrack); }
    rip::TrackResult ExtractAudioTrackToWMA(int lTrack, int lngBitrate)
    {
        return extractFileAs(rip::RipFormat::Wma, lTrack, lngBitrate);
    }
    rip::TrackResult Converter(const QString& origfile, const QString& toencoder, const QString& bitrate,
                               const QString& outfile, bool /*iscd*/)
    {
        return extractors_->extractFile(rip::commandLineStep(origfile.toInt(), toencoder, bitrate, outfile));
    }

protected:
    // The QueryUnload event: the shutdown sequence. Never cancels the close.
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab: the face, the raised panel's controls and the track list, in turn.
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    // Builds the subsystems on the controls; after createControls.
    void createSubsystems();
    void connectControls();
    // Start-up: tells the user about a settings file that could not be read and was set aside.
    void reportBrokenSettings();
    rip::TrackResult extractFileAs(rip::RipFormat format, int track, int wmaBitrate = 0);

    std::unique_ptr<cd::TrackList> trackList_;
    std::unique_ptr<cd::DriveList> driveList_;
    std::unique_ptr<cd::StatusPoll> statusPoll_;
    std::unique_ptr<playback::Playback> playback_;
    std::unique_ptr<settings::SettingsControls> settingsControls_;
    std::unique_ptr<rip::Extractors> extractors_;
    // The way to the outside world, and the AccurateRip database asked through it.
    std::unique_ptr<platform::net::NetworkService> network_;
    std::unique_ptr<accuraterip::DatabaseClient> database_;
    // What is known of the disc in the drive: MusicBrainz and gnudb, asked through the same service.
    std::unique_ptr<lookup::DiscLookup> discLookup_;
    std::unique_ptr<cd::ReleaseLookup> releaseLookup_;
    // Owned by this window as its child; nullptr until the help is first asked for.
    QPointer<help::HelpWindow> helpWindow_;
    std::unique_ptr<app::FaceStatus> faceStatus_;
    app::Keyboard* keyboard_ = nullptr; // a child of this window
    modSettings::Controls settingsStore_{formatPanel, generalOptions, cdDrivePanel, [this] { cmbCDDrives_Click(); }};
    // The settings as the panels showed them after the last load or successful save: the store's.
    modSettings::SettingTexts storedSettings_;

    QString programFolder_;
    platform::Twips twips_;
    bool shutDown_ = false;
};
