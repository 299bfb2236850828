#pragma once
// A folder chooser for tests: answers with a scripted path (empty = cancelled) and records titles.

#include "platform/dialogs/FolderBrowser.h"

#include <QStringList>

namespace fakes {

class ScriptedFolderBrowser final : public platform::FolderBrowser {
public:
    ScriptedFolderBrowser() : previous_(platform::installFolderBrowser(this)) {}
    ~ScriptedFolderBrowser() override { platform::installFolderBrowser(previous_); }

    QString answer;
    QStringList titles;

    QString chooseFolder(QWidget*, const QString& title) override
    {
        titles.append(title);
        return answer;
    }

private:
    platform::FolderBrowser* previous_;
};

} // namespace fakes
