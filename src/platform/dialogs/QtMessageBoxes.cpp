#include "platform/dialogs/QtMessageBoxes.h"

#include "platform/skin/SkinEngine.h"

#include <QMessageBox>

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

} // namespace

MessageAnswer QtMessageBoxes::show(const MessageBoxRequest& request)
{
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const bool yesNo = request.buttons == MessageButtons::YesNo;
    QMessageBox box(toQtIcon(request.icon), request.title, text,
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner_.data());
    box.setTextFormat(Qt::PlainText);
    // The box wears the panels' skin; a box's parent passes on no sheet of its own.
    box.setObjectName(QStringLiteral("messageBox"));
    box.setStyleSheet(SkinEngine::appliedStyleSheet());
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    if (!yesNo)
        return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace platform
