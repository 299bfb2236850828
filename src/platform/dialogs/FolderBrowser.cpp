#include "platform/dialogs/FolderBrowser.h"

#include "platform/Replaceable.h"

#include <QFileDialog>

namespace platform {
namespace {

class QtFolderBrowser final : public FolderBrowser {
public:
    QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) override
    {
        return QFileDialog::getExistingDirectory(owner, title, startFolder, QFileDialog::ShowDirsOnly);
    }
};

Replaceable<FolderBrowser>& slot()
{
    static QtFolderBrowser desktop;
    static Replaceable<FolderBrowser> slot(desktop);
    return slot;
}

} // namespace

QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    return slot().get().chooseFolder(owner, title, startFolder);
}

FolderBrowser* installFolderBrowser(FolderBrowser* browser)
{
    return slot().install(browser);
}

} // namespace platform
