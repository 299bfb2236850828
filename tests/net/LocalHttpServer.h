#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it serves answers from a map of paths, can answer
// 404, redirect, close without answering or answer late, counts the requests it gets and keeps each
// one's target, headers and arrival time. It runs on the thread that creates it, from that thread's
// event loop (the test pumps events while it waits).

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace nettest {

struct Answer {
    int status = 200; // 404 for "not found"
    QByteArray body;
    int delayMs = 0; // answer this late
    bool closeWithoutAnswer = false; // close the connection without a byte
};

// One request as the server read it.
struct Request {
    QString target; // "/ws/2/discid/...?toc=...": the path and the query, as sent
    QString path; // the target without its query
    QHash<QByteArray, QByteArray> headers; // by lower-case name
    qint64 arrivedMs = 0; // when its head was complete, on the server's clock (from its creation)
};

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();
    bool listening() const { return server_.isListening(); }
    // "http://127.0.0.1:<port>"
    QString address() const;

    // What a GET of `path` ("/accuraterip/..." with the leading slash) answers; a path not set
    // answers 404. A request whose whole target (query included) is not set is answered as its path.
    void serve(const QString& path, Answer answer) { answers_.insert(path, {std::move(answer)}); }
    void serve(const QString& path, const QByteArray& body) { serve(path, Answer{200, body, 0, false}); }
    // The answers in turn: the first request gets the first, and so on; the last one stays.
    void serveInTurn(const QString& path, std::vector<Answer> answers) { answers_.insert(path, std::move(answers)); }
    // A redirect (`status` 301, 302, 303, 307 or 308) to `location`.
    void redirect(const QString& path, const QString& location, int status = 302);

    int requestCount() const { return requests_; }
    int requestCount(const QString& path) const { return perPath_.value(path); }
    QByteArray lastUserAgent() const { return lastUserAgent_; }
    // Every request so far, in the order they arrived.
    const std::vector<Request>& requests() const { return log_; }
    // Stops listening: new connections are refused.
    void close() { server_.close(); }

private:
    void accept();
    void answerWhenComplete(class QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, std::vector<Answer>> answers_;
    QHash<QString, QString> redirects_; // path -> "status location"
    QHash<QString, int> perPath_;
    int requests_ = 0;
    QByteArray lastUserAgent_;
    std::vector<Request> log_;
    QElapsedTimer clock_;
};

// Pumps the calling thread's events until `done()` is true or `timeoutMs` has passed; whether it
// became true.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

} // namespace nettest
