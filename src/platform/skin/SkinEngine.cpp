/*
 * Holds a style sheet read from a file and a list of widgets, and joins the two in ApplySkin.
 * Registering a widget only tags it with a property and lists it, so a sheet loaded or a widget
 * added later has no effect until ApplySkin runs again. The sheet applied last is shared by all
 * engines.
 */
#include "platform/skin/SkinEngine.h"

#include <QFile>
#include <QStyle>

namespace platform {

void SkinEngine::LoadSkin(const QString& path)
{
    QFile file(path);
    styleSheet_ = file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

void SkinEngine::SkinWindow(QWidget* window, int kind)
{
    if (!window)
        return;
    window->setProperty("skinKind", kind);
    windows_.append(window);
}

void SkinEngine::SkinListWindow(QWidget* window, int option)
{
    if (!window)
        return;
    window->setProperty("skinList", option);
    windows_.append(window);
}

namespace {
QString& lastAppliedSheet()
{
    static QString sheet;
    return sheet;
}
} // namespace

const QString& SkinEngine::appliedStyleSheet()
{
    return lastAppliedSheet();
}

void SkinEngine::ApplySkin()
{
    lastAppliedSheet() = styleSheet_;
    for (const QPointer<QWidget>& window : windows_) {
        // The QPointer turns null once its widget is destroyed.
        if (!window)
            continue;
        window->setStyleSheet(styleSheet_);
        if (optionB_ == 1) {
            window->style()->unpolish(window);
            window->style()->polish(window);
            window->update();
        }
    }
}

} // namespace platform
