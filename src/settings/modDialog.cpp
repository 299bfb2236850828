#include "settings/modDialog.h"

#include "platform/dialogs/FolderBrowser.h"

#include <QFileInfo>

namespace modDialog {

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    const QString chosen = platform::chooseFolder(owner, title);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return {};
    return chosen;
}

} // namespace modDialog
