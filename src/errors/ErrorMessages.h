#pragma once
// The shared failure messages: the routine-error box, the error-code box and the audio library's
// error texts. Free routines without state; the boxes are modal.

#include <QString>
#include <QVariant>

namespace errors {

// Text of the box of a routine whose error trap caught a failure. Each argument is shown as text.
QString routineErrorText(const QVariant& module, const QVariant& routine, const QVariant& number,
                         const QVariant& description);
// Shows it: OK button, no icon, the application's title.
void ShowRoutineError(const QVariant& module, const QVariant& routine, const QVariant& number,
                      const QVariant& description);

// Text of a failure with the audio library's code; the catch-all code -1 shows the text alone.
QString errorCodeText(const QString& message, int code);
// Shows it: OK button, critical icon, title "Error".
void ShowErrorCode(const QString& message, int code);

// The audio library's text for an error code; empty for a code the table does not list.
QString BassErrorText(int code);

// The module name every routine-error box of the main window names.
inline const QString kMainModuleName = QStringLiteral("frmDemo");

} // namespace errors
