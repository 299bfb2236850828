/*
 * Listens on a free loopback port and replies to HTTP requests from tables that the test fills.
 * Bytes of a connection are gathered until the blank line after the headers; then the request is
 * logged and counted, an answer is chosen, and it goes out at once or from a timer. What has been
 * read of a connection is kept in properties of its socket, while the tables, the log and the
 * counts belong to the server. All of it needs a running event loop, which waitUntil provides
 * while a test waits.
 */
#include "LocalHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <functional>

namespace nettest {

LocalHttpServer::LocalHttpServer()
{
    clock_.start();
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
    // Port 0 lets the system pick a free port, which address() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
}

void LocalHttpServer::redirect(const QString& path, const QString& location, int status)
{
    // Kept as "302 /new" and split at the first space when answering.
    redirects_.insert(path, QString::number(status) + QLatin1Char(' ') + location);
}

QString LocalHttpServer::address() const
{
    // The port reads as 0 once the server is closed, so a test takes the address before close().
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void LocalHttpServer::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answerWhenComplete(socket); });
    }
}

void LocalHttpServer::answerWhenComplete(QTcpSocket* socket)
{
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    socket->setProperty("received", received);
    const qsizetype end = received.indexOf("\r\n\r\n");
    // A head may come in pieces, so an incomplete one waits for the next readyRead. Bytes after
    // the answered request are ignored: one request per connection.
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.arrivedMs = clock_.elapsed();
    request.target = QString::fromLatin1(requestLine.value(1));
    request.path = request.target.section(QLatin1Char('?'), 0, 0);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (request.headers.contains("user-agent"))
        lastUserAgent_ = request.headers.value("user-agent");
    // Counted under the whole target: "/a?b=1" does not add to the count of "/a".
    const QString path = request.target;
    ++requests_;
    ++perPath_[path];
    log_.push_back(request);

    // The whole target first, then the path without its query.
    const QString key = answers_.contains(path) || redirects_.contains(path) ? path : request.path;
    Answer answer{404, QByteArray("not here"), 0, false};
    QByteArray location;
    if (redirects_.contains(key)) {
        const QString redirect = redirects_.value(key);
        answer.status = redirect.section(QLatin1Char(' '), 0, 0).toInt();
        answer.body.clear();
        location = redirect.section(QLatin1Char(' '), 1).toUtf8();
    } else if (auto found = answers_.find(key); found != answers_.end() && !found->empty()) {
        answer = found->front();
        // The last answer is not removed, so it serves the requests that follow.
        if (found->size() > 1)
            found->erase(found->begin());
    }
    QPointer<QTcpSocket> guarded(socket);
    // Holds copies because it may run after this method has returned; the QPointer turns null if
    // the client has hung up and the socket was deleted meanwhile.
    auto send = [guarded, answer, location] {
        if (!guarded)
            return;
        if (answer.closeWithoutAnswer) {
            guarded->abort();
            guarded->deleteLater();
            return;
        }
        QByteArray reason = "Error";
        if (answer.status == 200)
            reason = "OK";
        else if (answer.status == 404)
            reason = "Not Found";
        else if (!location.isEmpty())
            reason = "Found";
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason + "\r\n";
        if (!location.isEmpty())
            head += "Location: " + location + "\r\n";
        head += "Content-Type: application/octet-stream\r\n";
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guarded->write(head + answer.body);
        guarded->disconnectFromHost();
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, send);
    else
        send();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that is already true succeeds even with
    // a time-out of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace nettest
