#pragma once
// Only one copy of the program per desktop session: a lock file in the user's runtime folder. The
// copy that holds the lock also listens on a local socket beside it, so that a second start can ask
// it to come to the front before that second copy ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `lockPath` defaults to "<runtime folder>/tamberlyn.lock"; the socket is the same path with
    // ".socket" in place of ".lock". The owner listens from construction on.
    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    ~SingleInstance() override;

    // True when this process holds the lock (no other copy runs). A lock left by a copy that
    // crashed is taken over, and so is the socket such a copy left behind.
    bool isOnlyInstance() const { return held_; }

    // In a second copy: asks the running copy to bring its window to the front. Waits at most
    // `timeoutMs` for the socket (the running copy answers from its event loop). True when asked.
    bool askRunningToShow(int timeoutMs = 2000) const;

    static QString defaultLockPath();
    // The socket that belongs to the lock file at `lockPath`.
    static QString socketPath(const QString& lockPath);

signals:
    // Another start of the program asked this (the running) copy to show its window.
    void showRequested();

private:
    void listen();

    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    QLocalServer* server_ = nullptr; // child of this object; only in the copy that holds the lock
};

} // namespace platform
