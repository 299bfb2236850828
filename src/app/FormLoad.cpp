// The Load event of the main window: the start-up steps in their fixed order.
#include "app/AudioOutputFailure.h"
#include "app/WmaTagNames.h"
#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/registry/Registry.h"
#include "playback/PlaybackSyncs.h"
#include "settings/modSettings.h"

#include <QCoreApplication>
#include <QDir>

void frmMain::reportBrokenSettings()
{
    // The first read of the settings has set an unreadable settings file aside; say so once.
    for (const QString& kept : winreg::takeHivesSetAside()) {
        platform::showMessageBox(
            {QStringLiteral("The settings file could not be read, so Tamberlyn starts with its default settings."
                            "\r\nThe file was kept as ")
                 + kept,
             platform::kApplicationTitle, platform::MessageIcon::Information, platform::MessageButtons::Ok});
    }
}

bool frmMain::Load()
{
    // Relative file names resolve against the program's folder.
    QDir::setCurrent(programFolder_);
    // The drive status poll runs from the moment the window is loaded.
    tmrPlaybackPosition->start();

    RestoreFileFormat();
    LayoutMainWindow();
    reportBrokenSettings();

    if (!bass::BASS_Init(1, 44100, 0, this, nullptr)) {
        const app::AudioOutputFailure failure = app::audioOutputFailure(bass::BASS_ErrorGetCode());
        platform::showMessageBox({failure.text, app::kAudioOutputFailureTitle, platform::MessageIcon::Critical,
                                  platform::MessageButtons::Ok});
        if (!failure.goesOn)
            return false;
    }

    // A rip's read may wait for a slow drive: the windows stay alive meanwhile, as between chunks.
    bass::SetReadWaitHook([] { QCoreApplication::processEvents(); });
    bass::SetDeviceLostHandler(playback::DeviceLostNotice(*playback_));

    EnumerateDrives();
    LoadWMAEncoderRates();
    WmaTagNames = app::makeWmaTagNames();
    trackPanel.SliderVolume->setValue(-bass::BASS_GetVolume());
    SliderVolume_Change();  // the label shows the volume even when the value did not change
    platform::DisableSliderTooltip(trackPanel.SliderBalance);
    platform::DisableSliderTooltip(trackPanel.SliderPosition);
    platform::DisableSliderTooltip(trackPanel.SliderVolume);
    LoadSettings();
    StartHook();
    return true;
}
