#include "platform/dialogs/QtMessageBoxes.h"

#include "platform/skin/SkinEngine.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace platform {
namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// A box of `request` owned by `owner`, in the panels' skin, without buttons yet.
void prepare(QMessageBox& box, const MessageBoxRequest& request)
{
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setIcon(toQtIcon(request.icon));
    box.setWindowTitle(request.title);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    // The box wears the panels' skin; a box's parent passes on no sheet of its own.
    box.setObjectName(QStringLiteral("messageBox"));
    box.setStyleSheet(SkinEngine::appliedStyleSheet());
    box.setWindowModality(Qt::ApplicationModal);
}

} // namespace

QString QtMessageBoxes::showWithButtons(const NamedButtonsRequest& request)
{
    QMessageBox box(owner_.data());
    prepare(box, request.box);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    std::vector<QPushButton*> named;
    for (const QString& text : request.buttons)
        named.push_back(box.addButton(text, QMessageBox::ActionRole));
    box.exec();
    for (std::size_t index = 0; index < named.size(); ++index) {
        if (box.clickedButton() == named[index])
            return request.buttons[qsizetype(index)];
    }
    return {};
}

MessageAnswer QtMessageBoxes::show(const MessageBoxRequest& request)
{
    QMessageBox box(owner_.data());
    prepare(box, request);
    box.setStandardButtons(toQtButtons(request.buttons));
    if (request.buttons == MessageButtons::YesNoCancel) // Escape and the close box mean Cancel
        box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    default: break;
    }
    // A Yes/No box closed without an answer (Escape) counts as No.
    return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

} // namespace platform
