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
