// The network service against a local server: answers, the disk cache, the texts of each failure,
// the retry, the time-out and the off switch.

#include "platform/net/NetworkService.h"
#include "LocalHttpServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using platform::net::describe;
using platform::net::FetchResult;
using platform::net::FetchStatus;
using platform::net::NetworkOptions;
using platform::net::NetworkService;

// Each test gets a new cache folder and a new server on its own port, so no answer or count
// carries over. The services are locals of the tests and are therefore gone before the server and
// the folder.
class NetworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The members are built by constructors that cannot report a failure to the test, so it is
        // checked here.
        ASSERT_TRUE(cache_.isValid());
        ASSERT_TRUE(server_.listening());
    }

    NetworkOptions options(int timeoutMs = 5000) const
    {
        NetworkOptions o;
        // The same folder for each call within a test, so two services made from these options
        // share one disk cache.
        o.cacheFolder = cache_.path() + QStringLiteral("/cache");
        o.timeoutMs = timeoutMs;
        return o;
    }

    QUrl url(const QString& path) const { return QUrl(server_.address() + path); }

    // Asks and waits for the answer (at most `waitMs`).
    static std::optional<FetchResult> fetch(NetworkService& service, const QUrl& address, int waitMs = 15000)
    {
        std::optional<FetchResult> answer;
        // Declared after the answer and so destroyed before it: if the wait runs out, a late
        // result finds its context gone and does not write to a dead local.
        QObject context;
        service.get(address, &context, [&answer](const FetchResult& result) { answer = result; });
        // The result of the wait is not needed, since a time-out shows as an empty optional, which
        // the callers check.
        nettest::waitUntil([&answer] { return answer.has_value(); }, waitMs);
        return answer;
    }

    QTemporaryDir cache_;
    nettest::LocalHttpServer server_;
};

TEST_F(NetworkServiceTest, AnswerArrivesLaterWithTheProgramsUserAgent)
{
    // The explicit length keeps the zero byte in the middle; without it the array would end after
    // two bytes.
    server_.serve(QStringLiteral("/a.bin"), QByteArray("\x01\x02\x00\x03", 4));
    NetworkService service(options());
    bool answered = false;
    QObject context;
    FetchResult got;
    service.get(url(QStringLiteral("/a.bin")), &context, [&](const FetchResult& result) {
        answered = true;
        got = result;
    });
    // No events have been pumped since get() returned, so an answer seen here could only have been
    // delivered inside the call.
    EXPECT_FALSE(answered) << "the answer must never come inside get()";
    ASSERT_TRUE(nettest::waitUntil([&] { return answered; }, 15000));
    EXPECT_EQ(got.status, FetchStatus::Ok);
    EXPECT_EQ(got.body, QByteArray("\x01\x02\x00\x03", 4));
    EXPECT_FALSE(got.fromCache);
    EXPECT_EQ(server_.lastUserAgent(),
              QByteArray("Tamberlyn/" TAMBERLYN_TEST_VERSION " ( " TAMBERLYN_TEST_PROJECT_ADDRESS " )"));
    EXPECT_EQ(NetworkService::userAgent().toUtf8(), server_.lastUserAgent());
}

TEST_F(NetworkServiceTest, SameAddressIsAskedOnceEvenByALaterService)
{
    server_.serve(QStringLiteral("/disc.bin"), QByteArray("pressing"));
    {
        NetworkService first(options());
        const auto answer = fetch(first, url(QStringLiteral("/disc.bin")));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, FetchStatus::Ok);
        const auto again = fetch(first, url(QStringLiteral("/disc.bin")));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, FetchStatus::Ok);
        EXPECT_TRUE(again->fromCache);
        EXPECT_EQ(again->body, QByteArray("pressing"));
    }
    // The first service is destroyed by now, so its memory cannot supply the answer; only the
    // shared cache folder can.
    NetworkService later(options());
    const auto cached = fetch(later, url(QStringLiteral("/disc.bin")));
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->fromCache);
    EXPECT_EQ(cached->body, QByteArray("pressing"));
    // One request for three asks through two services; it was the first service that sent it.
    EXPECT_EQ(server_.requestCount(QStringLiteral("/disc.bin")), 1);
    EXPECT_EQ(later.requestsSent(), 0);
}

// One row of the failure table: what the server does, how long the service waits, and the status
// and text expected. The last two numbers bound the requests seen for a single ask, and are equal
// where the count is exact.
struct FailureCase {
    const char* name;
    nettest::Answer answer;
    int timeoutMs;
    FetchStatus status;
    const char* text;
    int requests; // what the server sees: a failure that may pass is asked twice
    // (Qt itself may send a request once more over a new connection when one closes unanswered.)
    int mostRequests;
};

// GoogleTest finds this through the namespace of FailureCase, so it has to stay in the same one; a
// failing case is then shown by name and not as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter to the fixture, so the failure cases use the same server, options and fetch
// helpers.
class NetworkFailureTest : public NetworkServiceTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(NetworkFailureTest, ClearTextAndOneRetryWhereItMayHelp)
{
    const FailureCase& c = GetParam();
    // A single answer stays in place for later requests, so the retry meets the same failure as
    // the first try.
    server_.serve(QStringLiteral("/x.bin"), c.answer);
    NetworkService service(options(c.timeoutMs));
    const auto answer = fetch(service, url(QStringLiteral("/x.bin")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(describe(*answer), QString::fromUtf8(c.text));
    // Also holds where the server did send a body, such as "no" with the 404 or "oops" with the
    // 500.
    EXPECT_TRUE(answer->body.isEmpty());
    // Taken before the second ask, so that the requests of that ask can be told apart below.
    const int first = server_.requestCount(QStringLiteral("/x.bin"));
    EXPECT_GE(first, c.requests);
    EXPECT_LE(first, c.mostRequests);
    // Failures are never cached: the next ask goes to the server again.
    const auto again = fetch(service, url(QStringLiteral("/x.bin")));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->fromCache);
    // Only a lower bound, as the number of repeats over new connections may differ between the two
    // asks.
    EXPECT_GE(server_.requestCount(QStringLiteral("/x.bin")), first + c.requests);
}

// A 404 is final and is asked once; the other failures are tried twice. In Slow the server answers
// after 2500 ms against a time-out of 300 ms, so both tries end long before an answer is due. The
// names become parts of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, NetworkFailureTest,
    ::testing::Values(FailureCase{"NotFound", {404, "no", 0, false}, 5000, FetchStatus::NotFound, "not found", 1, 1},
                      FailureCase{"ServerError", {500, "oops", 0, false}, 5000, FetchStatus::Failed, "HTTP 500", 2, 2},
                      FailureCase{"ClosedWithoutAnswer",
                                  {200, "", 0, true},
                                  5000,
                                  FetchStatus::Failed,
                                  "the server closed the connection",
                                  2,
                                  4},
                      FailureCase{"Slow", {200, "late", 2500, false}, 300, FetchStatus::TimedOut, "timed out", 2, 2}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(NetworkServiceTest, SlowAnswerWithinTheTimeOutArrives)
{
    // The delay of 300 ms is far below the time-out of 5000 ms, so a single request must do; the
    // count at the end would show a retry.
    server_.serve(QStringLiteral("/slow.bin"), nettest::Answer{200, "late but here", 300, false});
    NetworkService service(options(5000));
    const auto answer = fetch(service, url(QStringLiteral("/slow.bin")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, FetchStatus::Ok);
    EXPECT_EQ(answer->body, QByteArray("late but here"));
    EXPECT_EQ(server_.requestCount(), 1);
}

TEST_F(NetworkServiceTest, ServerThatIsDownRefuses)
{
    // The address is built while the server still listens, because its port can no longer be read
    // after close().
    const QUrl address = url(QStringLiteral("/gone.bin"));
    server_.close();
    NetworkService service(options());
    const auto answer = fetch(service, address);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, FetchStatus::Refused);
    EXPECT_EQ(describe(*answer), QStringLiteral("connection refused"));
}

TEST_F(NetworkServiceTest, OffOpensNoConnectionNotEvenForACachedAnswer)
{
    server_.serve(QStringLiteral("/c.bin"), QByteArray("cached"));
    NetworkService service(options());
    // Fills the cache, so that the loop below tries one address with a stored answer and one
    // without.
    ASSERT_TRUE(fetch(service, url(QStringLiteral("/c.bin"))));
    ASSERT_EQ(server_.requestCount(), 1);
    service.setEnabled(false);
    // Both must report Off: the switch comes before the cache, and a stored answer does not get
    // past it.
    for (const QString& path : {QStringLiteral("/c.bin"), QStringLiteral("/other.bin")}) {
        const auto answer = fetch(service, url(path));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, FetchStatus::Off);
        EXPECT_EQ(describe(*answer), QStringLiteral("lookups off"));
    }
    EXPECT_EQ(server_.requestCount(), 1);
    EXPECT_EQ(service.requestsSent(), 1);

    // A second service that is off from the start, since the first one has already been on the
    // network and cannot show that nothing is created.
    NetworkService neverOn(options());
    neverOn.setEnabled(false);
    const auto answer = fetch(neverOn, url(QStringLiteral("/other.bin")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, FetchStatus::Off);
    EXPECT_EQ(server_.requestCount(), 1);
    EXPECT_TRUE(neverOn.findChildren<QObject*>().isEmpty()) << "no network access manager is even created";
}

TEST_F(NetworkServiceTest, SwitchingOffEndsARequestInFlight)
{
    // The answer is due after 3000 ms and the time-out is 10000 ms, while the test waits at most
    // 2000 ms for the result. An answer within that time can come only from switching off.
    server_.serve(QStringLiteral("/slow.bin"), nettest::Answer{200, "late", 3000, false});
    NetworkService service(options(10000));
    std::optional<FetchResult> answer;
    QObject context;
    service.get(url(QStringLiteral("/slow.bin")), &context, [&](const FetchResult& result) { answer = result; });
    // Waits until the server has read the request, so that it is truly under way when the service
    // is switched off.
    ASSERT_TRUE(nettest::waitUntil([&] { return server_.requestCount() == 1; }, 5000));
    service.setEnabled(false);
    ASSERT_TRUE(nettest::waitUntil([&] { return answer.has_value(); }, 2000));
    EXPECT_EQ(answer->status, FetchStatus::Off);
    // Still one: ending the request this way must not start a retry.
    EXPECT_EQ(service.requestsSent(), 1);
}

TEST_F(NetworkServiceTest, AnswerForAContextThatIsGoneIsDropped)
{
    server_.serve(QStringLiteral("/d.bin"), nettest::Answer{200, "x", 200, false});
    NetworkService service(options());
    bool called = false;
    {
        QObject context;
        // The context dies at the end of this block, before any event has been pumped, so the
        // answer cannot have arrived yet.
        service.get(url(QStringLiteral("/d.bin")), &context, [&](const FetchResult&) { called = true; });
    }
    ASSERT_TRUE(nettest::waitUntil([&] { return server_.requestCount() == 1; }, 5000));
    // The condition is never true, so this pumps events for the full 600 ms, well past the 200 ms
    // after which the server answers. Without it the test would pass merely because it had not
    // waited.
    nettest::waitUntil([] { return false; }, 600);
    EXPECT_FALSE(called);
}

TEST_F(NetworkServiceTest, AnswerLongerThanTheLimitFails)
{
    server_.serve(QStringLiteral("/big.bin"), QByteArray(4096, 'x'));
    NetworkOptions o = options();
    // The body of 4096 bytes is about four times this limit.
    o.maxAnswerBytes = 1000;
    // With no retries the result comes from one try, whether or not the service would repeat this
    // kind of failure.
    o.retries = 0;
    NetworkService service(o);
    const auto answer = fetch(service, url(QStringLiteral("/big.bin")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, FetchStatus::Failed);
    EXPECT_EQ(describe(*answer), QStringLiteral("the answer is too large"));
}

TEST_F(NetworkServiceTest, RedirectToAnotherServerIsFollowed)
{
    // The Cover Art Archive answers with a redirect to where the image is kept, on another host.
    nettest::LocalHttpServer store;
    ASSERT_TRUE(store.listening());
    // Nine bytes: three of them given as hex, then a space and "image".
    store.serve(QStringLiteral("/items/front.jpg"), QByteArray("\xFF\xD8\xFF image", 9));
    server_.redirect(QStringLiteral("/release/x/front-500"), store.address() + QStringLiteral("/items/front.jpg"), 307);
    // This location has no host and so leads back to the same server: /moved takes two hops, first
    // to /release/x/front-500 and then to the store.
    server_.redirect(QStringLiteral("/moved"), QStringLiteral("/release/x/front-500"), 301);
    NetworkService service(options());
    for (const QString& path : {QStringLiteral("/release/x/front-500"), QStringLiteral("/moved")}) {
        const auto answer = fetch(service, url(path));
        ASSERT_TRUE(answer) << path.toStdString();
        EXPECT_EQ(answer->status, FetchStatus::Ok) << describe(*answer).toStdString();
        EXPECT_EQ(answer->body, QByteArray("\xFF\xD8\xFF image", 9));
        EXPECT_FALSE(answer->fromCache);
    }
    // Two, because the first answer was stored under /release/x/front-500 and did not help the ask
    // for /moved, although both end at the same image.
    EXPECT_EQ(store.requestCount(QStringLiteral("/items/front.jpg")), 2);
    // The answer is kept under the address that was asked.
    const auto again = fetch(service, url(QStringLiteral("/moved")));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->fromCache);
    // Unchanged, so the cached answer skipped the whole chain of redirects.
    EXPECT_EQ(store.requestCount(), 2);
}

// The gaps between the arrivals of the requests the server saw, in milliseconds.
std::vector<qint64> arrivalGaps(const nettest::LocalHttpServer& server)
{
    // Arrivals at 0, 610 and 1225 give the gaps 610 and 615. A log with no request or just one
    // gives an empty list, so tests that loop over the gaps also check what was sent.
    std::vector<qint64> gaps;
    const auto& requests = server.requests();
    for (std::size_t i = 1; i < requests.size(); ++i)
        gaps.push_back(requests[i].arrivedMs - requests[i - 1].arrivedMs);
    return gaps;
}

// The way over the loopback takes a few milliseconds more or less each time: the server sees the
// gaps the service keeps, give or take that.
constexpr int kIntervalMs = 600;
// Leaves 100 ms of slack below the interval asked for, in case one request is delayed on its way
// more than the next.
constexpr int kSeenIntervalMs = 500;

TEST_F(NetworkServiceTest, MinimumIntervalSpacesRequestsAndRetriesToThatServer)
{
    server_.serve(QStringLiteral("/1"), QByteArray("one"));
    server_.serve(QStringLiteral("/2"), QByteArray("two"));
    // The first request for /3 gets a 503 and the retry a 200, so three asks make four requests.
    server_.serveInTurn(QStringLiteral("/3"),
                        {nettest::Answer{503, "busy", 0, false}, nettest::Answer{200, "three", 0, false}});
    NetworkService service(options());
    // The path here is not one that is requested below: the interval belongs to the server, not to
    // a single address.
    service.setMinimumInterval(QUrl(server_.address() + QStringLiteral("/anything")), kIntervalMs);
    std::vector<QString> order;
    QObject context;
    // All three are asked before any event is pumped, so the service has to queue them. The path
    // is captured by value because the loop variable is gone when the answers come.
    for (const QString& path : {QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")})
        service.get(url(path), &context, [&order, path](const FetchResult& result) {
            order.push_back(path + QString::fromUtf8(result.body));
        });
    ASSERT_TRUE(nettest::waitUntil([&] { return order.size() == 3; }, 15000));
    // Path and body together show that the answers come in the order of asking, that each reaches
    // its own callback, and that /3 reports only after its retry.
    EXPECT_EQ(order,
              (std::vector<QString>{QStringLiteral("/1one"), QStringLiteral("/2two"), QStringLiteral("/3three")}));
    ASSERT_EQ(server_.requests().size(), 4u) << "the retry of /3 is a request too";
    for (const qint64 gap : arrivalGaps(server_))
        EXPECT_GE(gap, kSeenIntervalMs);
}

TEST_F(NetworkServiceTest, CachedAnswersDoNotWaitForTheirTurn)
{
    server_.serve(QStringLiteral("/kept"), QByteArray("kept"));
    server_.serve(QStringLiteral("/a"), QByteArray("a"));
    server_.serve(QStringLiteral("/b"), QByteArray("b"));
    {
        // Puts /kept into the shared cache folder through another service, so that the service
        // under test has not sent anything yet.
        NetworkService filler(options());
        ASSERT_TRUE(fetch(filler, url(QStringLiteral("/kept"))));
    }
    NetworkService service(options());
    service.setMinimumInterval(url(QString()), kIntervalMs);
    QObject context;
    int answers = 0;
    // Starts at -1, so that the 0 expected below proves that the callback ran.
    int requestsOfBWhenKeptCame = -1;
    // The order matters: /a takes the first turn, /b has to wait for the interval, and /kept is
    // asked last yet must be answered before /b is sent.
    service.get(url(QStringLiteral("/a")), &context, [&](const FetchResult&) { ++answers; });
    service.get(url(QStringLiteral("/b")), &context, [&](const FetchResult&) { ++answers; });
    service.get(url(QStringLiteral("/kept")), &context, [&](const FetchResult& result) {
        ++answers;
        EXPECT_TRUE(result.fromCache);
        // Read inside the callback, because by the end of the test /b has been requested as well.
        requestsOfBWhenKeptCame = server_.requestCount(QStringLiteral("/b"));
    });
    ASSERT_TRUE(nettest::waitUntil([&] { return answers == 3; }, 15000));
    EXPECT_EQ(requestsOfBWhenKeptCame, 0) << "the cached answer came before /b's turn";
    EXPECT_EQ(server_.requestCount(QStringLiteral("/kept")), 1);
    const auto gaps = arrivalGaps(server_);
    ASSERT_EQ(gaps.size(), 2u); // /kept by the filler, /a, /b
    // Only the second gap is checked: the first lies between requests of two services, and the
    // filler had no interval set.
    EXPECT_GE(gaps[1], kSeenIntervalMs) << "/b waited for its turn";
}

TEST_F(NetworkServiceTest, WaitingRequestIsNotSentWhenItsContextIsGoneOrTheServiceIsOff)
{
    server_.serve(QStringLiteral("/a"), QByteArray("a"));
    server_.serve(QStringLiteral("/b"), QByteArray("b"));
    server_.serve(QStringLiteral("/c"), QByteArray("c"));
    server_.serve(QStringLiteral("/d"), QByteArray("d"));
    NetworkService service(options());
    service.setMinimumInterval(url(QString()), kIntervalMs);
    QObject context;
    std::optional<FetchResult> first;
    std::optional<FetchResult> offAnswer;
    bool droppedCalled = false;
    // Takes the first turn, which leaves /b and /c waiting for theirs.
    service.get(url(QStringLiteral("/a")), &context, [&](const FetchResult& result) { first = result; });
    {
        QObject gone;
        // Its context is destroyed at the end of this block while the request is still waiting, so
        // it must neither be sent nor call back.
        service.get(url(QStringLiteral("/b")), &gone, [&](const FetchResult&) { droppedCalled = true; });
    }
    service.get(url(QStringLiteral("/c")), &context, [&](const FetchResult& result) { offAnswer = result; });
    ASSERT_TRUE(nettest::waitUntil([&] { return first.has_value(); }, 15000));
    // Done as soon as /a has answered, which over the loopback takes far less than the 600 ms
    // interval, so /c is still waiting and is answered with Off.
    service.setEnabled(false);
    ASSERT_TRUE(nettest::waitUntil([&] { return offAnswer.has_value(); }, 5000));
    EXPECT_EQ(offAnswer->status, FetchStatus::Off);
    // Switching on again must not revive /c; the request for /d shows that the service works as
    // before.
    service.setEnabled(true);
    std::optional<FetchResult> later;
    service.get(url(QStringLiteral("/d")), &context, [&](const FetchResult& result) { later = result; });
    ASSERT_TRUE(nettest::waitUntil([&] { return later.has_value(); }, 15000));
    EXPECT_EQ(later->body, QByteArray("d"));
    EXPECT_FALSE(droppedCalled);
    EXPECT_EQ(server_.requestCount(QStringLiteral("/b")), 0);
    EXPECT_EQ(server_.requestCount(QStringLiteral("/c")), 0);
    // The two are /a and /d.
    EXPECT_EQ(service.requestsSent(), 2);
    // The one gap, from /a to /d, shows that the interval is also kept across switching off and
    // on.
    for (const qint64 gap : arrivalGaps(server_))
        EXPECT_GE(gap, kSeenIntervalMs);
}

// Needs no server or cache folder, as the function is static and only works out an address.
TEST(NetworkServiceAddress, EnvironmentReplacesTheAddress)
{
    // Clears a value the test run may have inherited, so that the first check really gets the
    // default.
    qunsetenv("TAMBERLYN_TEST_SERVICE_URL");
    EXPECT_EQ(NetworkService::serviceAddress("TAMBERLYN_TEST_SERVICE_URL", QStringLiteral("http://127.0.0.1:8")),
              QStringLiteral("http://127.0.0.1:8"));
    // The slash at the end is expected to be dropped, so that a path beginning with a slash can be
    // appended without doubling it.
    qputenv("TAMBERLYN_TEST_SERVICE_URL", "http://127.0.0.1:9/");
    EXPECT_EQ(NetworkService::serviceAddress("TAMBERLYN_TEST_SERVICE_URL", QStringLiteral("http://127.0.0.1:8")),
              QStringLiteral("http://127.0.0.1:9"));
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run after this one.
    qunsetenv("TAMBERLYN_TEST_SERVICE_URL");
}

} // namespace
