#pragma once
// "Choose a release": the window that lists the releases a lookup found for the disc, one row each
// (title, artist, date, country, label, catalogue number, tracks). Keyboard first: the first row is
// selected and the list has the focus; the arrows move, Enter takes the selected release, Escape
// keeps the disc's own texts. It is shown with open() and never waits: `finished` says the result.
// User-interface thread.

#include "lookup/Release.h"

#include <QDialog>

#include <vector>

class QTreeWidget;

namespace cd {

class ReleaseChooser : public QDialog {
    Q_OBJECT
public:
    ReleaseChooser(const std::vector<lookup::Release>& releases, QWidget* parent);

    // The row chosen (the release at that index of the list handed in); -1 when none was.
    int chosenIndex() const;
    QTreeWidget* list() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};

} // namespace cd
