#pragma once
// Sends standard error to a temporary file while it lives; text() returns what was written so far.

#include <QByteArray>
#include <QTemporaryFile>

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray text();

private:
    QTemporaryFile file_;
    int savedFd_ = -1;
};
