// Process start: one copy per desktop session, then the main window.
#include "app/frmMain.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/dialogs/QtMessageBoxes.h"
#include "platform/movie/MovieControl.h"
#include "platform/shell/SingleInstance.h"
#include "platform/window/ScreenTwips.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamberlyn"));
    // The name of the installed desktop entry (and of the AppStream component), without ".desktop".
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tamberlyn"));

    // Another copy runs: it is asked to bring its window to the front, and this one ends at once
    // without showing anything.
    platform::SingleInstance instance;
    if (!instance.isOnlyInstance()) {
        instance.askRunningToShow();
        return 0;
    }

    platform::prepareMovieRendering();
    platform::QtMessageBoxes messageBoxes;
    platform::installMessageBoxes(&messageBoxes);

    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::unique_ptr<bass::AudioLibrary> audio = bass::createSystemAudioLibrary(programFolder.toStdString());
    bass::installAudioLibrary(audio.get());

    frmMain window(programFolder, platform::screenTwips());
    messageBoxes.setOwner(&window);
    if (!window.Load()) {
        bass::installAudioLibrary(nullptr);
        return 1;
    }

    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    QObject::connect(&instance, &platform::SingleInstance::showRequested, &window, [&window] {
        // Un-minimised, on top and with the keyboard.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    const int result = QApplication::exec();
    platform::installMessageBoxes(nullptr);
    bass::installAudioLibrary(nullptr);
    return result;
}
