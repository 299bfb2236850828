// Process start: one copy per desktop session, then the main window.
#include "app/frmMain.h"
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

    // Another copy runs: end at once, silently.
    const platform::SingleInstance instance;
    if (!instance.isOnlyInstance())
        return 0;

    platform::prepareMovieRendering();
    platform::QtMessageBoxes messageBoxes;
    platform::installMessageBoxes(&messageBoxes);

    const QString programFolder = QCoreApplication::applicationDirPath();
    frmMain window(programFolder, platform::screenTwips());
    messageBoxes.setOwner(&window);
    if (!window.Load())
        return 1;

    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    const int result = QApplication::exec();
    platform::installMessageBoxes(nullptr);
    return result;
}
