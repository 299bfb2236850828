#pragma once
// The skin engine: gives registered windows the look of a skin file (a Qt style sheet).
// Calls in order: SetEngineOptionA, SetEngineOptionB, LoadSkin, SkinWindow/SkinListWindow for each
// window, ApplySkin. A window registered with kind k carries the dynamic property skinKind = k,
// a list window skinList = option, so the sheet can select on them. User-interface thread only.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class SkinEngine {
public:
    // Option A: the skin's scope. This engine has one scope (a registered window and its
    // children), so the value is only kept.
    void SetEngineOptionA(int value) { optionA_ = value; }
    // Option B: 1 = re-polish registered windows when the skin is applied, so a change shows at once.
    void SetEngineOptionB(int value) { optionB_ = value; }
    // Reads the skin file; a missing or unreadable file leaves the windows with the system look.
    void LoadSkin(const QString& path);
    void SkinWindow(QWidget* window, int kind);
    void SkinListWindow(QWidget* window, int option);
    // Applies the loaded skin to every registered window.
    void ApplySkin();

    const QString& styleSheet() const { return styleSheet_; }
    // The sheet of the skin applied last by any engine (empty before the first ApplySkin): windows
    // made later, such as message boxes, wear it too. User-interface thread only.
    static const QString& appliedStyleSheet();
    int optionA() const { return optionA_; }
    int optionB() const { return optionB_; }

private:
    int optionA_ = 2;
    int optionB_ = 1;
    QString styleSheet_;
    QList<QPointer<QWidget>> windows_;
};

} // namespace platform
