#pragma once
#include <QString>

class QWidget;

namespace modDialog {
// Asks the user for a folder with the folder chooser owned by `owner`. The chosen folder's path,
// or an empty text when the user cancelled or no file-system path was chosen. The chooser opens at
// `currentFolder` when that folder exists, else at the user's home folder.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& currentFolder);
}
