#pragma once
// A local HTTP server on 127.0.0.1 answering from the event loop of a thread of its own, for the
// program under test to ask: the test's waits sleep without running events. The files it serves are
// fixed before it starts; what it was asked is read once it has stopped.

#include "LocalHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace e2e {

class ServerThread : public QThread {
public:
    // `files`: answers by path (a request's query is ignored when its whole target is not listed).
    // `refusing`: the server closes at once, so every connection to its address is refused.
    ServerThread(QHash<QString, nettest::Answer> files, bool refusing);
    ServerThread(const QHash<QString, QByteArray>& files, bool refusing);
    ~ServerThread() override { stop(); }

    QString address() const { return address_; } // empty when it could not listen
    // Ends the thread (and the server with it); what was asked is final afterwards.
    void stop();
    int requests(const QString& path) const { return counts_.value(path); }
    // Requests answered so far, asked of the server's thread while it runs; any thread.
    int requestsSoFar();
    const std::vector<nettest::Request>& requestLog() const { return log_; }

protected:
    void run() override;

private:
    const QHash<QString, nettest::Answer> files_;
    const bool refusing_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
    QString address_;
    QHash<QString, int> counts_;
    std::vector<nettest::Request> log_;
    nettest::LocalHttpServer* server_ = nullptr; // while the thread runs; guarded by mutex_
};

} // namespace e2e
