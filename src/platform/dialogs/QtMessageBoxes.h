#pragma once
// Message boxes as modal QMessageBox windows owned by the application's main window.

#include "platform/dialogs/MessageBox.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class QtMessageBoxes final : public MessageBoxes {
public:
    // Boxes are owned by (and centred on) `owner` while it exists.
    void setOwner(QWidget* owner) { owner_ = owner; }
    MessageAnswer show(const MessageBoxRequest& request) override;
    QString showWithButtons(const NamedButtonsRequest& request) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace platform
