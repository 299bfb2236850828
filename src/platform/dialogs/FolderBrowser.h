#pragma once
// The folder chooser: a modal dialog that can confirm only existing folders of the file system.
// Tests install their own chooser. User-interface thread only.

#include <QString>

class QWidget;

namespace platform {

class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // The chosen folder's path, or an empty text when the user cancelled.
    virtual QString chooseFolder(QWidget* owner, const QString& title) = 0;
};

QString chooseFolder(QWidget* owner, const QString& title);
// Installs the implementation (not owned; nullptr restores the desktop's). Returns the previous one.
FolderBrowser* installFolderBrowser(FolderBrowser* browser);

} // namespace platform
