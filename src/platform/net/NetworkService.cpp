/*
 * Answers GET requests from a disk cache or the network and hands each result to a callback. get()
 * wraps a request in one shared Pending record, which passes through start(), the queue of its
 * server when that has a spacing rule, send() and finish(). A failure that may pass sends the same
 * record round again from start(). Results end in deliver(), whose flag keeps a callback from
 * running twice. Switching off empties the queues and aborts the replies in flight, which still
 * come back through finish().
 */
#include "platform/net/NetworkService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <vector>

#ifndef TAMBERLYN_VERSION
#error "TAMBERLYN_VERSION: the project's version, given by the build"
#endif
#ifndef TAMBERLYN_PROJECT_ADDRESS
#error "TAMBERLYN_PROJECT_ADDRESS: where people reach the project, given by the build"
#endif

namespace platform::net {

// State of one get() call across its attempts. The queue, the reply's handlers and the queued
// deliveries share it, so it lives as long as one of them holds it.
struct NetworkService::Pending {
    QUrl url;
    QPointer<QObject> context;
    // A QPointer reads null both when no context was given and when the context has died; this
    // flag tells the two apart.
    bool hasContext = false;
    Callback done;
    // Attempts not yet sent. With retries = 1 it starts at 2 and is 1 while the first attempt is
    // in flight.
    int attemptsLeft = 0;
    QPointer<QNetworkReply> reply;
    // Set just before abort(), because an aborted reply reports only that it was cancelled;
    // finish() reads this flag and the next to name the real cause.
    bool timedOut = false;
    bool tooLarge = false;
    bool switchedOff = false;
    bool delivered = false;
};

namespace {

// The server a rule of spacing applies to: "scheme://host:port".
QString serverOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // An https address without a port and one with ":443" must give the same key, so the default
    // port is written out; other schemes without a port get 80.
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

// Failures that may pass on a second attempt.
bool worthRetrying(const FetchResult& result)
{
    if (result.status == FetchStatus::TimedOut)
        return true;
    // httpStatus is 0 when the connection ended before an answer. So a 503 or a closed connection
    // is tried again, while a 403, or a 200 that was too large, is not.
    return result.status == FetchStatus::Failed && (result.httpStatus >= 500 || result.httpStatus == 0);
}

} // namespace

QString describe(const FetchResult& result)
{
    switch (result.status) {
    case FetchStatus::Ok: return QStringLiteral("answered");
    case FetchStatus::NotFound: return QStringLiteral("not found");
    case FetchStatus::Offline: return QStringLiteral("offline");
    case FetchStatus::TimedOut: return QStringLiteral("timed out");
    case FetchStatus::Refused: return QStringLiteral("connection refused");
    case FetchStatus::Off: return QStringLiteral("lookups off");
    case FetchStatus::Failed: break;
    }
    // Only Failed arrives here. With no default label above, a compiler can warn when a new status
    // has no text.
    return result.detail.isEmpty() ? QStringLiteral("request failed") : result.detail;
}

NetworkService::NetworkService(NetworkOptions options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
{
    // When Qt knows no cache location either, the folder stays empty and cacheFileFor() returns no
    // name, which turns the disk cache off.
    if (options_.cacheFolder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!base.isEmpty())
            options_.cacheFolder = base + QStringLiteral("/network");
    }
    // The lastSentMs values are counted from this moment, so the clock must run before the first
    // request is sent.
    clock_.start();
}

NetworkService::~NetworkService() = default;

QString NetworkService::userAgent()
{
    return QStringLiteral("Tamberlyn/%1 ( %2 )")
        .arg(QStringLiteral(TAMBERLYN_VERSION), QStringLiteral(TAMBERLYN_PROJECT_ADDRESS));
}

QString NetworkService::serviceAddress(const char* variable, const QString& fallback)
{
    QString address = qEnvironmentVariable(variable);
    if (address.isEmpty())
        address = fallback;
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

void NetworkService::setMinimumInterval(const QUrl& address, int intervalMs)
{
    const QString server = serverOf(address);
    if (intervalMs <= 0) {
        const auto found = spacings_.find(server);
        // The entry stays because requests may still be queued in it. A running timer keeps its
        // old delay; when it fires, or a new request to the server comes first, the whole queue
        // leaves without gaps.
        if (found != spacings_.end())
            found->second.intervalMs = 0;
        return;
    }
    Spacing& spacing = spacings_[server];
    spacing.intervalMs = intervalMs;
    if (!spacing.timer) {
        spacing.timer = new QTimer(this);
        spacing.timer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early; sendWaiting() checks the time anyway.
        spacing.timer->setTimerType(Qt::PreciseTimer);
        connect(spacing.timer, &QTimer::timeout, this, [this, server] { sendWaiting(server); });
    }
}

void NetworkService::setEnabled(bool enabled)
{
    // Set before the aborts below: finish() may run inside abort(), and must then see the switch
    // and answer Off without a retry.
    enabled_ = enabled;
    if (enabled)
        return;
    // Requests waiting for their turn are answered Off, later (never inside this call).
    for (auto& entry : spacings_) {
        Spacing& spacing = entry.second;
        if (spacing.timer)
            spacing.timer->stop();
        // The queue is emptied now although the answers come later, so requests made after
        // switching on again do not mix with the old ones.
        std::deque<std::shared_ptr<Pending>> waiting;
        waiting.swap(spacing.waiting);
        for (const std::shared_ptr<Pending>& pending : waiting) {
            QMetaObject::invokeMethod(
                this,
                [this, pending] {
                    FetchResult off;
                    off.status = FetchStatus::Off;
                    deliver(pending, off);
                },
                Qt::QueuedConnection);
        }
    }
    if (!manager_)
        return;
    // Requests in flight end now; each is answered Off from its finished signal.
    const QList<QNetworkReply*> replies = manager_->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        // The mark stays with the reply: if the service is switched on again before the finished
        // signal is handled, the answer is still Off.
        reply->setProperty("tamberlynSwitchedOff", true);
        reply->abort();
    }
}

QString NetworkService::cacheFileFor(const QUrl& url) const
{
    if (options_.cacheFolder.isEmpty())
        return {};
    // The hash gives a name of 64 hex digits whatever the address holds. The whole encoded address
    // counts, so another query string means another file.
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex();
    return options_.cacheFolder + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".bin");
}

bool NetworkService::readCache(const QUrl& url, QByteArray& body) const
{
    const QString name = cacheFileFor(url);
    if (name.isEmpty())
        return false;
    QFile file(name);
    // The size limit holds for stored files too: after maxAnswerBytes is lowered, a larger file
    // counts as a miss and the address is asked again.
    if (!file.open(QIODevice::ReadOnly) || file.size() > options_.maxAnswerBytes)
        return false;
    body = file.readAll();
    // An empty file is a valid hit, so a failed read is told by the error state and not by an
    // empty body.
    return file.error() == QFileDevice::NoError;
}

void NetworkService::writeCache(const QUrl& url, const QByteArray& body) const
{
    const QString name = cacheFileFor(url);
    if (name.isEmpty() || !QDir().mkpath(options_.cacheFolder))
        return;
    // Written aside and renamed into place: a reader never sees half an answer.
    QSaveFile file(name);
    // After a short write commit() is not reached, and QSaveFile drops its temporary file and
    // leaves an earlier copy as it was. Failure is silent: the caller still gets its answer, and a
    // later get() asks the server.
    if (file.open(QIODevice::WriteOnly) && file.write(body) == body.size())
        file.commit();
}

void NetworkService::get(const QUrl& url, QObject* context, Callback done)
{
    auto pending = std::make_shared<Pending>();
    pending->url = url;
    pending->context = context;
    pending->hasContext = context != nullptr;
    pending->done = std::move(done);
    // A negative retries counts as 0, so there is always a first attempt.
    pending->attemptsLeft = 1 + std::max(options_.retries, 0);

    FetchResult immediate;
    bool answered = false;
    // The switch is tested before the cache, so while it is off even a stored address is answered
    // Off.
    if (!enabled_) {
        immediate.status = FetchStatus::Off;
        answered = true;
    } else if (readCache(url, immediate.body)) {
        immediate.status = FetchStatus::Ok;
        immediate.httpStatus = 200;
        immediate.fromCache = true;
        answered = true;
    }
    if (answered) {
        // Never inside get(): the caller may still be setting up what the answer needs.
        QMetaObject::invokeMethod(
            this, [this, pending, immediate] { deliver(pending, immediate); }, Qt::QueuedConnection);
        return;
    }
    start(pending);
}

// First attempts and retries both enter here. A retry to a spaced server joins the back of the
// queue, behind the requests already waiting.
void NetworkService::start(const std::shared_ptr<Pending>& pending)
{
    const auto found = spacings_.find(serverOf(pending->url));
    if (found == spacings_.end()) {
        send(pending);
        return;
    }
    found->second.waiting.push_back(pending);
    sendWaiting(found->first);
}

// Runs when a request is queued and when the timer fires. After each send the loop goes round and
// sets the timer for the next request. The server must have an entry in spacings_, or at() throws;
// entries are never erased.
void NetworkService::sendWaiting(const QString& server)
{
    Spacing& spacing = spacings_.at(server);
    while (!spacing.waiting.empty()) {
        const std::shared_ptr<Pending> next = spacing.waiting.front();
        if (next->hasContext && !next->context) {
            // Nobody wants the answer any more: it is not asked.
            spacing.waiting.pop_front();
            next->delivered = true;
            continue;
        }
        if (spacing.sentOnce && spacing.intervalMs > 0) {
            // With an interval of 1000, a last send at 5000 and the clock at 5300, the wait is 700
            // ms. A request queued at 5600 restarts the timer with 400 ms, so the due time stays
            // 6000.
            const qint64 wait = spacing.lastSentMs + spacing.intervalMs - clock_.elapsed();
            if (wait > 0) {
                spacing.timer->start(int(wait));
                return;
            }
        }
        spacing.waiting.pop_front();
        spacing.sentOnce = true;
        spacing.lastSentMs = clock_.elapsed();
        send(next);
    }
}

void NetworkService::send(const std::shared_ptr<Pending>& pending)
{
    if (!manager_) {
        manager_ = new QNetworkAccessManager(this);
        manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    QNetworkRequest request(pending->url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    --pending->attemptsLeft;
    // Flags left from the attempt before would make a retry that succeeds look timed out or too
    // large.
    pending->timedOut = false;
    pending->tooLarge = false;
    ++requestsSent_;
    QNetworkReply* reply = manager_->get(request);
    pending->reply = reply;

    // As a child of the reply the timer is deleted with it, and finish() finds it through that
    // tie.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [pending, reply] {
        pending->timedOut = true;
        reply->abort();
    });
    timer->start(options_.timeoutMs);
    connect(reply, &QNetworkReply::downloadProgress, reply, [this, pending, reply](qint64 received, qint64) {
        // Ends an oversized download while it runs instead of collecting it all. Exactly
        // maxAnswerBytes is still allowed.
        if (received > options_.maxAnswerBytes) {
            pending->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, pending, reply] { finish(pending, reply); });
}

void NetworkService::finish(const std::shared_ptr<Pending>& pending, QNetworkReply* reply)
{
    // This attempt is over: its time-out must not touch a retry.
    for (QTimer* timer : reply->findChildren<QTimer*>())
        timer->stop();
    // Deletion is deferred because this runs inside the reply's own signal and the reply is still
    // read below.
    reply->deleteLater();
    FetchResult result;
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // The causes this class sets itself are tested first: each ends in an abort, whose error alone
    // would lead to the general Failed branch.
    if (reply->property("tamberlynSwitchedOff").toBool() || !enabled_) {
        result.status = FetchStatus::Off;
    } else if (pending->tooLarge) {
        result.status = FetchStatus::Failed;
        result.detail = QStringLiteral("the answer is too large");
    } else if (pending->timedOut || error == QNetworkReply::TimeoutError) {
        result.status = FetchStatus::TimedOut;
    } else if (result.httpStatus == 404 || result.httpStatus == 410 || error == QNetworkReply::ContentNotFoundError) {
        result.status = FetchStatus::NotFound;
    } else if (error == QNetworkReply::ConnectionRefusedError) {
        result.status = FetchStatus::Refused;
    } else if (error == QNetworkReply::HostNotFoundError || error == QNetworkReply::NetworkSessionFailedError
               || error == QNetworkReply::TemporaryNetworkFailureError || error == QNetworkReply::UnknownNetworkError
               || error == QNetworkReply::ProxyNotFoundError) {
        result.status = FetchStatus::Offline;
    } else if (error == QNetworkReply::NoError && result.httpStatus == 200) {
        // Only a 200 counts as a whole answer. A 204 or 206 goes to the last branch, becomes "HTTP
        // 204" or "HTTP 206" and is not stored.
        result.body = reply->readAll();
        if (result.body.size() > options_.maxAnswerBytes) {
            result.status = FetchStatus::Failed;
            result.detail = QStringLiteral("the answer is too large");
            result.body.clear();
        } else {
            result.status = FetchStatus::Ok;
        }
    } else {
        result.status = FetchStatus::Failed;
        if (result.httpStatus != 0)
            result.detail = QStringLiteral("HTTP %1").arg(result.httpStatus);
        else if (error == QNetworkReply::RemoteHostClosedError)
            result.detail = QStringLiteral("the server closed the connection");
        else
            result.detail = reply->errorString();
    }

    // With retries = 1, a first 503 leaves one attempt and goes back to start(), its result
    // dropped. A second 503 leaves none and is delivered as Failed, "HTTP 503".
    if (result.status != FetchStatus::Off && pending->attemptsLeft > 0 && worthRetrying(result)) {
        start(pending);
        return;
    }
    // Stored under the address asked for, even after a redirect, since get() looks it up by that
    // one. Storing comes before delivery, so a callback that asks again can be answered from the
    // file.
    if (result.status == FetchStatus::Ok)
        writeCache(pending->url, result.body);
    deliver(pending, result);
}

void NetworkService::deliver(const std::shared_ptr<Pending>& pending, const FetchResult& result)
{
    if (pending->delivered)
        return;
    // Set before the callback runs, and also when the context has died, so the record is finished
    // either way.
    pending->delivered = true;
    if (pending->hasContext && !pending->context)
        return;
    if (pending->done)
        pending->done(result);
}

} // namespace platform::net
