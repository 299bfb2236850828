#pragma once
// A private X server (Xvfb) for one test: its own pointer, focus and screen, so tests that run at the
// same time cannot disturb each other.

#include <QProcess>
#include <QString>

namespace e2e {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool running() const { return !display_.isEmpty(); }
    QString display() const { return display_; } // ":N"
    QString failure() const { return failure_; }

private:
    QProcess xvfb_;
    QString display_;
    QString failure_;
};

} // namespace e2e
