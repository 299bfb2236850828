#pragma once
// The folder chooser: a modal dialog that can confirm only existing folders of the file system.
// Tests install their own chooser. User-interface thread only.

#include <QString>

class QWidget;

namespace platform {

class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;
    // The chosen folder's path, or an empty text when the user cancelled. The dialog opens at
    // `startFolder` (an existing folder).
    virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
};

QString chooseFolder(QWidget* owner, const QString& title, const QString& startFolder);
// Installs the implementation (not owned; nullptr restores the desktop's). Returns the previous one.
FolderBrowser* installFolderBrowser(FolderBrowser* browser);

} // namespace platform
