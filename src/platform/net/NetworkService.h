#pragma once
// The program's one way to the outside world: plain HTTP GET requests over Qt Network, answered
// asynchronously, on the thread that owns the service (the user-interface thread in the program).
// Nothing here ever waits: get() returns at once and the answer comes later through a callback.
//
// Every request carries the program's User-Agent, times out after 10 s without progress and is
// sent once more after a time-out, a connection closed without an answer or a server error (5xx).
// Answers that arrived whole (HTTP 200) are kept on disk in the cache folder, one file per address,
// so that the same address is never asked twice; a later get() of it answers from the file.
// Switched off, the service opens no connection (it does not even create its network access
// manager) and answers every request with FetchStatus::Off.
// Redirects are followed unless they lead from https to plain http (Qt's NoLessSafeRedirectPolicy);
// the answer is that of the last address. A server may be given a minimum interval between requests
// (a service's rate rule): requests to it wait their turn on a timer, never in a sleep.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QElapsedTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform::net {

enum class FetchStatus {
    Ok, // the answer is in `body`
    NotFound, // the server answered 404 or 410
    Offline, // no network, or the host name could not be resolved
    TimedOut, // no answer within the time-out (after the retry)
    Refused, // the server refused the connection
    Failed, // any other failure; `detail` says what
    Off, // lookups are switched off: nothing was sent
};

struct FetchResult {
    FetchStatus status = FetchStatus::Failed;
    QByteArray body; // the answer, for Ok
    int httpStatus = 0; // the HTTP status of the last answer, 0 when none came
    bool fromCache = false; // answered from the disk cache without a request
    QString detail; // what failed, for Failed
};

// A short text for people: "offline", "timed out", "connection refused", "not found",
// "lookups off", or for Failed the detail ("HTTP 500", "the server closed the connection", ...).
QString describe(const FetchResult& result);

struct NetworkOptions {
    QString cacheFolder; // empty: "network" under the user's cache folder (QStandardPaths::CacheLocation)
    int timeoutMs = 10000; // without progress, per attempt
    int retries = 1; // attempts after the first, for the failures that may pass
    qint64 maxAnswerBytes = 16 * 1024 * 1024; // a longer answer fails
};

class NetworkService : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const FetchResult&)>;

    explicit NetworkService(NetworkOptions options = {}, QObject* parent = nullptr);
    ~NetworkService() override;

    // Off: no connection is opened; requests in flight are aborted and answered Off.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    const QString& cacheFolder() const { return options_.cacheFolder; }

    // Asks for `url`. `done` runs exactly once, later, on this object's thread (never inside get()),
    // unless `context` is destroyed first; then it never runs.
    void get(const QUrl& url, QObject* context, Callback done);

    // Requests sent to the network so far (attempts, retries included). For tests and the log.
    int requestsSent() const { return requestsSent_; }

    // Requests to the server of `address` (its scheme, host and port) leave at least `intervalMs`
    // apart, counted from the moment the previous one was sent; first attempts and retries alike wait
    // their turn, in the order they were asked. Answers from the cache are no requests and come at
    // once. A waiting request whose context is destroyed is never sent; switching off answers every
    // waiting request Off. 0 removes the rule (requests waiting then still leave in their turn).
    void setMinimumInterval(const QUrl& address, int intervalMs);

    // "Tamberlyn/<version> ( <project address> )".
    static QString userAgent();
    // The address in environment variable `variable` when it is set and not empty, `fallback`
    // otherwise (tests point the program at a local server this way). A trailing "/" is dropped.
    static QString serviceAddress(const char* variable, const QString& fallback);

private:
    struct Pending;
    // Requests to one server that must keep a minimum interval.
    struct Spacing {
        int intervalMs = 0;
        bool sentOnce = false;
        qint64 lastSentMs = 0; // on clock_
        std::deque<std::shared_ptr<Pending>> waiting;
        QTimer* timer = nullptr; // owned as a child
    };
    void start(const std::shared_ptr<Pending>& pending);
    void send(const std::shared_ptr<Pending>& pending);
    void sendWaiting(const QString& server);
    void finish(const std::shared_ptr<Pending>& pending, QNetworkReply* reply);
    void deliver(const std::shared_ptr<Pending>& pending, const FetchResult& result);
    QString cacheFileFor(const QUrl& url) const;
    bool readCache(const QUrl& url, QByteArray& body) const;
    void writeCache(const QUrl& url, const QByteArray& body) const;

    NetworkOptions options_;
    bool enabled_ = true;
    int requestsSent_ = 0;
    QNetworkAccessManager* manager_ = nullptr; // created at the first request, owned as a child
    std::map<QString, Spacing> spacings_; // by "scheme://host:port"
    QElapsedTimer clock_;
};

} // namespace platform::net
