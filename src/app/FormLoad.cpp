// The Load event of the main window: the start-up steps in their fixed order.
#include "app/AudioOutputFailure.h"
#include "app/WmaTagNames.h"
#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/movie/MovieControl.h"
#include "platform/registry/Registry.h"
#include "playback/PlaybackSyncs.h"
#include "settings/modSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlError>
#include <QQuickWidget>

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

namespace {

// Why the face document `Main.swf` in `programFolder` cannot be shown by `movie`; empty when it can.
QString faceFault(const QString& programFolder, const QQuickWidget& movie)
{
    const QString path = programFolder + QStringLiteral("/Main.swf");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The program's face ") + path + QStringLiteral(" is missing.\r\nTamberlyn will close.");
    if (movie.status() != QQuickWidget::Error)
        return {};
    QStringList reasons;
    for (const QQmlError& error : movie.errors())
        reasons.append(error.description());
    return QStringLiteral("The program's face ") + path + QStringLiteral(" cannot be shown: ")
        + reasons.join(QStringLiteral("; ")) + QStringLiteral("\r\nTamberlyn will close.");
}

} // namespace

bool frmMain::Load()
{
    // Relative file names resolve against the program's folder.
    QDir::setCurrent(programFolder_);
    // The drive status poll runs from the moment the window is loaded.
    tmrPlaybackPosition->start();

    RestoreFileFormat();
    LayoutMainWindow();
    // Without its face the window is black and has no controls at all: say why, then close.
    if (const QString fault = faceFault(programFolder_, *Flash); !fault.isEmpty()) {
        platform::showMessageBox(
            {fault, platform::kApplicationTitle, platform::MessageIcon::Critical, platform::MessageButtons::Ok});
        return false;
    }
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
    SliderVolume_Change(); // the label shows the volume even when the value did not change
    platform::DisableSliderTooltip(trackPanel.SliderBalance);
    platform::DisableSliderTooltip(trackPanel.SliderPosition);
    platform::DisableSliderTooltip(trackPanel.SliderVolume);
    LoadSettings();
    StartHook();
    return true;
}
