#pragma once
// A folder chooser for tests: answers with a scripted path (empty = cancelled) and records titles and start folders.

#include "platform/dialogs/FolderBrowser.h"

#include <QStringList>

namespace fakes {

class ScriptedFolderBrowser final : public platform::FolderBrowser {
public:
    ScriptedFolderBrowser()
        : previous_(platform::installFolderBrowser(this))
    {
    }
    ~ScriptedFolderBrowser() override { platform::installFolderBrowser(previous_); }

    QString answer;
    QStringList titles;
    QStringList startFolders;

    QString chooseFolder(QWidget*, const QString& title, const QString& startFolder) override
    {
        titles.append(title);
        startFolders.append(startFolder);
        return answer;
    }

private:
    platform::FolderBrowser* previous_;
};

} // namespace fakes
