#include "settings/modDialog.h"

#include "platform/dialogs/FolderBrowser.h"

#include <QDir>
#include <QFileInfo>

namespace modDialog {

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& currentFolder)
{
    // Never the working folder (the program's own): the chooser starts where the user keeps rips.
    const QString start =
        !currentFolder.isEmpty() && QFileInfo(currentFolder).isDir() ? currentFolder : QDir::homePath();
    const QString chosen = platform::chooseFolder(owner, title, start);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return {};
    return chosen;
}

} // namespace modDialog
