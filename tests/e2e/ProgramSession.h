#pragma once
// One run of build/bin/tamberlyn on a display: started, its main window found, driven by clicks and
// keys on that window, closed from its face; killed at destruction if it is still there.

#include "Desktop.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace e2e {

class ProgramSession {
public:
    // What the program writes to standard error goes to the file `errorLog`.
    ProgramSession(const Desktop& desktop, const QProcessEnvironment& environment, const QString& errorLog);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Starts the program and waits for its main window; the empty text or what went wrong.
    QString start();
    QString window() const { return window_; }
    // Whether the audio-output failure box ("Digital output") came up during the start; it was answered.
    bool sawDigitalOutputBox() const { return digitalOutputBox_; }
    bool running();
    // How the program ended, for failure messages.
    QString ending();
    // What the program wrote to its standard error so far.
    QByteArray errors() const;

    bool click(QPoint control) const;
    // Waits for the message box titled exactly `title`, answers it with Return and waits until it
    // has gone. The box as it looked before the answer goes to `seen` when given.
    bool answer(const QString& title, int timeoutMs, QImage* seen = nullptr) const;
    // The main window as on screen now.
    QImage shot() const;
    // The screen region of the main window and of `other` together, as on screen now.
    QImage shotWith(const QString& other) const;

    // Closes the program with the face's close button and waits for it to end.
    bool close();

private:
    const Desktop& desktop_;
    QProcess process_;
    QString errorLog_;
    QString window_;
    bool digitalOutputBox_ = false;
};

} // namespace e2e
