// The lookup against local servers standing for MusicBrainz, gnudb and the Cover Art Archive: the
// requests exactly as sent, the order MusicBrainz -> gnudb, failures that end in no release, the rate
// of MusicBrainz requests as the server sees them, the User-Agent, the off switch, dropped answers
// and covers.

#include "lookup/DiscLookup.h"
#include "Fixtures.h"
#include "LocalHttpServer.h"
#include "platform/net/NetworkService.h"
#include "support/DeadServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace {

using lookup::DiscLookup;
using lookup::DiscToc;
using lookup::LookupResult;
using lookup::ReleaseSource;
using nettest::Answer;
using platform::net::NetworkOptions;
using platform::net::NetworkService;

// The MusicBrainz server is given this bare path, while the target it records also carries the
// query, so tests serve kDiscPath and compare with kDiscTarget.
const QString kDiscPath = QStringLiteral("/ws/2/discid/R3Wt0GHHZi4zwxymioehulB6dKY-");
// The toc reads first track, track count, lead-out sector, then the start sector of each of the
// four tracks.
const QString kDiscTarget =
    kDiscPath
    + QStringLiteral(
        "?toc=1+4+66250+150+15363+32727+49145&inc=recordings+artist-credits+labels+release-groups&fmt=json");
// The hello fields are user, host, program and version, joined by plus signs. "tamberlyn" is the
// user sent until setGnudbUser() names another.
const QString kHello = QStringLiteral("&hello=tamberlyn+localhost+Tamberlyn+" TAMBERLYN_TEST_VERSION "&proto=6");
// The ID follows from the sectors at 75 a second. The tracks start at seconds 2, 204, 436 and 655,
// whose digits add up to 2 + 6 + 13 + 16 = 37 = 0x25. The lead-out, 66250 / 75, gives 883, and 883
// - 2 = 881 = 0x0371. The last byte is the track count, 04. The query ends with the same 883
// seconds.
const QString kGnudbQuery =
    QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+query+25037104+4+150+15363+32727+49145+883") + kHello;

// The target of a gnudb read, the second step after a query has named a category and an ID. It
// must match the request to the character, since the tests compare whole targets.
QString gnudbRead(const char* category, const char* id)
{
    return QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+read+%1+%2").arg(QLatin1String(category), QLatin1String(id))
        + kHello;
}

// The bytes of a literal, its zero bytes included (not the terminating one).
template<std::size_t N>
QByteArray bytes(const char (&literal)[N])
{
    // QByteArray(literal) without a length would stop at the first zero byte and cut kJpeg down to
    // four bytes.
    return QByteArray(literal, qsizetype(N - 1));
}

const QByteArray kJpeg = bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9");
const QByteArray kPng =
    bytes("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00");

// Three local servers stand in for the services, and each test starts with an empty cache folder,
// so an answer kept by one test cannot spare another its request. Tests first tell the servers
// what to answer, then run a lookup and count what arrived.
class DiscLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache_.isValid());
        for (nettest::LocalHttpServer* server : {&musicBrainz_, &gnudb_, &coverArt_})
            ASSERT_TRUE(server->listening());
        // The addresses are set before any service or lookup is made, so that none of them can
        // start out with the dead ones.
        qputenv(lookup::kMusicBrainzAddressVariable, musicBrainz_.address().toUtf8());
        // This address alone ends in a slash. The expected gnudb targets begin with a single
        // slash, so the lookup has to join the two without doubling it.
        qputenv(lookup::kGnudbAddressVariable, gnudb_.address().toUtf8() + "/");
        qputenv(lookup::kCoverArtAddressVariable, coverArt_.address().toUtf8());
        network_ = makeNetwork(5000);
    }
    // Environment variables belong to the process and outlive the fixture, so without this a later
    // test would ask servers that are gone.
    void TearDown() override
    {
        // Back to the dead addresses every test program starts with.
        testing_support::pointServicesAtDeadAddresses();
    }

    // Services made here share the test's cache folder and differ in nothing but their timeout.
    std::unique_ptr<NetworkService> makeNetwork(int timeoutMs)
    {
        NetworkOptions options;
        options.cacheFolder = cache_.path();
        options.timeoutMs = timeoutMs;
        return std::make_unique<NetworkService>(options);
    }

    // Starts a lookup of `toc` and waits for its result (at most `waitMs`).
    static std::optional<LookupResult> lookUp(DiscLookup& lookup, const DiscToc& toc, int waitMs = 20000)
    {
        // Stays empty when no answer comes in time, which callers catch with ASSERT_TRUE on the
        // returned value. ASSERT macros cannot be used in here, as they need a function returning
        // void.
        std::optional<LookupResult> result;
        lookup.start(toc, [&result](const LookupResult& r) { result = r; });
        // The callback has to come later, from the event loop that waitUntil runs. A caller may
        // therefore finish its own setup after start(), even when the answer is on disk or lookups
        // are off.
        EXPECT_FALSE(result.has_value()) << "never inside start()";
        nettest::waitUntil([&result] { return result.has_value(); }, waitMs);
        return result;
    }

    // Counts arrivals at the servers, independently of the service's own requestsSent().
    int requestsSeen() const { return musicBrainz_.requestCount() + gnudb_.requestCount() + coverArt_.requestCount(); }

    // Serves both gnudb steps: the 200 line of the query names category "folk" and the ID, and
    // these two make up the target of the read.
    void serveGnudbFolk()
    {
        gnudb_.serve(kGnudbQuery, QByteArray("200 folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n"));
        gnudb_.serve(gnudbRead("folk", "25037104"), lookuptest::fixture("gnudb-read-folk.txt"));
    }

    // Declared before network_, and so destroyed after it: the service goes while its cache folder
    // and the servers still exist.
    QTemporaryDir cache_;
    nettest::LocalHttpServer musicBrainz_;
    nettest::LocalHttpServer gnudb_;
    nettest::LocalHttpServer coverArt_;
    std::unique_ptr<NetworkService> network_;
    // Must describe the same disc as the sectors and IDs in the constants at the top; a change to
    // one needs the other.
    const DiscToc disc_ = lookuptest::fourTrackDisc();
};

TEST_F(DiscLookupTest, KnownDiscIsAnsweredByMusicBrainzAskedExactlyOnce)
{
    // Served by path alone; the query part is checked below through the recorded target.
    musicBrainz_.serve(kDiscPath, lookuptest::fixture("mb-two-media.json"));
    DiscLookup lookup(*network_);
    const auto result = lookUp(lookup, disc_);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->releases.size(), 1u);
    EXPECT_EQ(result->releases[0].title, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(result->releases[0].discNumber, 2);
    EXPECT_EQ(result->what, QStringLiteral("MusicBrainz: 1 release"));
    ASSERT_EQ(musicBrainz_.requests().size(), 1u);
    EXPECT_EQ(musicBrainz_.requests()[0].target, kDiscTarget);
    EXPECT_EQ(gnudb_.requestCount(), 0);
    EXPECT_FALSE(lookup.running());

    // Asked again (on demand): the answer kept on disk, no second request.
    const auto again = lookUp(lookup, disc_);
    // lookUp() also checked that this answer from disk came after start() had returned, like one
    // from the network.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->releases.size(), 1u);
    EXPECT_EQ(musicBrainz_.requestCount(), 1);
}

// One row of the order table: what both services answer, and what the lookup must ask and report.
struct OrderCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold letters,
    // digits or underscores.
    const char* name;
    Answer musicBrainz;
    // Pairs of request target and answer. More may be served than is expected to be asked, which
    // is how a read too many would show.
    std::vector<std::pair<QString, Answer>> gnudb;
    std::vector<QString> gnudbTargets; // what gnudb is asked, in order
    std::vector<const char*> titles; // of the releases found
    // Compared with each release found, so it has no effect in a row without titles.
    ReleaseSource source;
    const char* what;
};

// GoogleTest finds this by argument type and prints the name; otherwise a failure would dump the
// raw bytes of the struct. It has to stay in the namespace of the struct.
void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

// The last two values are the delay in milliseconds before answering and whether the connection is
// closed without an answer.
Answer ok(const QByteArray& body)
{
    return Answer{200, body, 0, false};
}

// MusicBrainz's way of saying that it does not know the disc, which sends the lookup on to gnudb.
Answer notFound()
{
    return Answer{404, QByteArray(R"({"error": "Not Found", "help": "For usage, please see: ..."})"), 0, false};
}

// The take number is appended as the last digit of the ID: a count of 2 lists 25037100 and
// 25037101. Counts up to 10 keep the ID at eight digits. The line with a lone dot ends the list.
QByteArray severalMatches(int count)
{
    QByteArray text = "210 Found exact matches, list follows (until terminating `.')\r\n";
    for (int i = 0; i < count; ++i)
        text += "misc 2503710" + QByteArray::number(i) + " Saoirse Quinn / Take " + QByteArray::number(i) + "\r\n";
    return text + ".\r\n";
}

// The entry for a line of severalMatches(): entry(1) has ID 25037101. DTITLE holds artist and
// title around " / ", so the release found is titled "Take 1".
QByteArray entry(int take)
{
    return "210 misc 2503710" + QByteArray::number(take) + " CD database entry follows (until terminating `.')\r\n"
        + "DTITLE=Saoirse Quinn / Take " + QByteArray::number(take) + "\r\nTTITLE0=One\r\n.\r\n";
}

class DiscLookupOrder : public DiscLookupTest, public ::testing::WithParamInterface<OrderCase> { };

TEST_P(DiscLookupOrder, MusicBrainzFirstThenGnudbWhenItKnowsNothing)
{
    const OrderCase& c = GetParam();
    musicBrainz_.serve(kDiscPath, c.musicBrainz);
    // Targets a row leaves out are not served, yet they would still be recorded, so the comparison
    // at the end catches an unexpected question.
    for (const auto& [target, answer] : c.gnudb)
        gnudb_.serve(target, answer);
    DiscLookup lookup(*network_);
    const auto result = lookUp(lookup, disc_);
    ASSERT_TRUE(result);
    std::vector<QString> titles;
    for (const auto& release : result->releases) {
        titles.push_back(release.title);
        EXPECT_EQ(release.source, c.source);
    }
    std::vector<QString> expectedTitles;
    for (const char* title : c.titles)
        expectedTitles.push_back(QString::fromUtf8(title));
    // Compares order as well as content: releases must come in the order in which gnudb listed
    // them.
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_EQ(result->what, QString::fromUtf8(c.what));
    // One request in each row, so a 404 or an empty release list is not asked again.
    EXPECT_EQ(musicBrainz_.requestCount(), 1);
    std::vector<QString> asked;
    for (const auto& request : gnudb_.requests())
        asked.push_back(request.target);
    EXPECT_EQ(asked, c.gnudbTargets);
}

// A release from MusicBrainz, even a CD stub, ends the lookup without gnudb; a 404 and an empty
// release list both lead on to it. The inexact match uses bare line feeds where other rows use CR
// LF, so both endings must parse. In the row with six matches, four are read: number 2 is refused
// with 401 but still uses up a read, number 4 is served yet never asked for, and three titles
// remain.
INSTANTIATE_TEST_SUITE_P(
    Answers, DiscLookupOrder,
    ::testing::Values(
        OrderCase{"MusicBrainzKnowsTheDisc",
                  ok(lookuptest::fixture("mb-several.json")),
                  {},
                  {},
                  {"Harbour Lights", "Harbour Lights"},
                  ReleaseSource::MusicBrainz,
                  "MusicBrainz: 2 releases"},
        OrderCase{"CdStubIsAnAnswer",
                  ok(lookuptest::fixture("mb-stub.json")),
                  {},
                  {},
                  {"Kitchen Tapes"},
                  ReleaseSource::MusicBrainzStub,
                  "MusicBrainz: a CD stub"},
        OrderCase{"MusicBrainz404ThenGnudb",
                  notFound(),
                  {{kGnudbQuery, ok("200 folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n")},
                   {gnudbRead("folk", "25037104"), ok(lookuptest::fixture("gnudb-read-folk.txt"))}},
                  {kGnudbQuery, gnudbRead("folk", "25037104")},
                  {"Songs from the Long Room"},
                  ReleaseSource::Gnudb,
                  "gnudb: 1 entry"},
        OrderCase{"NoReleaseOfTheDiscThenGnudbsExactMatches",
                  ok(R"({"release-count": 0, "release-offset": 0, "releases": []})"),
                  {{kGnudbQuery, ok(severalMatches(2))},
                   {gnudbRead("misc", "25037100"), ok(entry(0))},
                   {gnudbRead("misc", "25037101"), ok(entry(1))}},
                  {kGnudbQuery, gnudbRead("misc", "25037100"), gnudbRead("misc", "25037101")},
                  {"Take 0", "Take 1"},
                  ReleaseSource::Gnudb,
                  "gnudb: 2 entries"},
        OrderCase{"GnudbsInexactMatch",
                  notFound(),
                  {{kGnudbQuery,
                    ok("211 Found inexact matches, list follows (until terminating `.')\nmisc 25037103 Saoirse Quinn / "
                       "Take 3\n.\n")},
                   {gnudbRead("misc", "25037103"), ok(entry(3))}},
                  {kGnudbQuery, gnudbRead("misc", "25037103")},
                  {"Take 3"},
                  ReleaseSource::Gnudb,
                  "gnudb: 1 entry"},
        OrderCase{"AtMostAFewEntriesAreRead",
                  notFound(),
                  {{kGnudbQuery, ok(severalMatches(6))},
                   {gnudbRead("misc", "25037100"), ok(entry(0))},
                   {gnudbRead("misc", "25037101"), ok(entry(1))},
                   {gnudbRead("misc", "25037102"), ok("401 misc 25037102 No such CD entry in database.\r\n")},
                   {gnudbRead("misc", "25037103"), ok(entry(3))},
                   {gnudbRead("misc", "25037104"), ok(entry(4))}},
                  {kGnudbQuery, gnudbRead("misc", "25037100"), gnudbRead("misc", "25037101"),
                   gnudbRead("misc", "25037102"), gnudbRead("misc", "25037103")},
                  {"Take 0", "Take 1", "Take 3"},
                  ReleaseSource::Gnudb,
                  "gnudb: 3 entries"},
        OrderCase{"BothUnknown",
                  notFound(),
                  {{kGnudbQuery, ok("202 No match for disc ID 25037104.\r\n")}},
                  {kGnudbQuery},
                  {},
                  ReleaseSource::Gnudb,
                  "MusicBrainz: not found; gnudb: no match"}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

// One row of the failure table. The rows differ in who fails; the outcome is no release in each.
struct FailureCase {
    const char* name;
    Answer musicBrainz;
    Answer gnudbQuery;
    Answer gnudbRead;
    // The server is closed before the lookup starts, so the row's musicBrainz answer is never
    // given.
    bool musicBrainzDown; // nothing listens
    int timeoutMs;
    // True just where MusicBrainz answers a proper 404. An error, garbage or silence from it does
    // not mean that the disc is unknown, so gnudb is then left alone.
    bool gnudbAsked;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiscLookupFailures : public DiscLookupTest, public ::testing::WithParamInterface<FailureCase> { };

// Also checks that a failure still reaches the callback: a lookup that never answered would fail
// at ASSERT_TRUE(result).
TEST_P(DiscLookupFailures, EndInNoReleaseAndNothingElse)
{
    const FailureCase& c = GetParam();
    musicBrainz_.serve(kDiscPath, c.musicBrainz);
    gnudb_.serve(kGnudbQuery, c.gnudbQuery);
    gnudb_.serve(gnudbRead("folk", "25037104"), c.gnudbRead);
    // Closing the server leaves its address in the environment, so the lookup tries a port where
    // nothing listens.
    if (c.musicBrainzDown)
        musicBrainz_.close();
    // A service of its own for the row's timeout; the fixture's network_ stays idle here.
    auto network = makeNetwork(c.timeoutMs);
    DiscLookup lookup(*network);
    const auto result = lookUp(lookup, disc_);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->releases.empty());
    // The wording is left open, but some reason must be given.
    EXPECT_FALSE(result->what.isEmpty());
    EXPECT_EQ(gnudb_.requestCount() > 0, c.gnudbAsked) << result->what.toStdString();
}

// gnudb offers this match even in rows where it must not be asked. As the read behind it gives a
// 404, a wrong turn to gnudb would still find no release, and the request count is what shows it.
const Answer kFolkQuery{200, "200 folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n", 0, false};
const Answer kNone{404, "", 0, false};

// In the slow row the answer takes 1500 ms against a timeout of 300 ms, so it fails by time
// although its status is 200. The garbage rows also come with status 200: the body has to be
// judged, not just the status.
INSTANTIATE_TEST_SUITE_P(
    Failures, DiscLookupFailures,
    ::testing::Values(
        FailureCase{"MusicBrainzAnswersGarbage",
                    {200, "<html><body>502 Bad Gateway</body></html>", 0, false},
                    kFolkQuery,
                    kNone,
                    false,
                    5000,
                    false},
        FailureCase{"MusicBrainzAnswersBrokenJson",
                    {200, R"({"releases": [{"id": )", 0, false},
                    kFolkQuery,
                    kNone,
                    false,
                    5000,
                    false},
        FailureCase{"MusicBrainzIsDown", {200, "", 0, false}, kFolkQuery, kNone, true, 5000, false},
        FailureCase{"MusicBrainzClosesWithoutAnswer", {200, "", 0, true}, kFolkQuery, kNone, false, 5000, false},
        FailureCase{"MusicBrainzServerError", {503, "busy", 0, false}, kFolkQuery, kNone, false, 5000, false},
        FailureCase{"MusicBrainzTooSlow", {200, "{}", 1500, false}, kFolkQuery, kNone, false, 300, false},
        FailureCase{
            "GnudbAnswersGarbage", {404, "", 0, false}, {200, "<html>oops</html>", 0, false}, kNone, false, 5000, true},
        FailureCase{"GnudbReadAnswersGarbage",
                    {404, "", 0, false},
                    kFolkQuery,
                    {200, "\x00\x01\x02", 0, false},
                    false,
                    5000,
                    true},
        FailureCase{"GnudbFails", {404, "", 0, false}, {500, "", 0, false}, kNone, false, 5000, true}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(DiscLookupTest, MusicBrainzServerSeesAtMostOneRequestASecondEachWithTheUserAgent)
{
    // Three discs looked up at once by two lookups sharing the service, then one more: MusicBrainz
    // knows none of them and gnudb answers at once.
    DiscToc second = disc_;
    // Changing the MusicBrainz ID alone gives a new MusicBrainz request but leaves the sectors,
    // and with them the gnudb query, as they were.
    second.musicBrainzId = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaa-");
    DiscToc third = disc_;
    third.musicBrainzId = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbb-");
    gnudb_.serve(kGnudbQuery, QByteArray("202 No match for disc ID 25037104.\r\n"));
    // Two lookups over one service: the spacing of requests has to hold across lookups, not within
    // each.
    DiscLookup one(*network_);
    DiscLookup two(*network_);
    int results = 0;
    one.start(disc_, [&](const LookupResult&) { ++results; });
    two.start(second, [&](const LookupResult&) {
        ++results;
        // `one` was started first and is done by now. Were it still running, this start() would
        // replace its lookup, whose callback would never come, and results would stop at 2.
        one.start(third, [&](const LookupResult&) { ++results; });
    });
    ASSERT_TRUE(nettest::waitUntil([&] { return results == 3; }, 20000));
    ASSERT_EQ(musicBrainz_.requests().size(), 3u);
    // The three share gnudb's question: its answer is kept on disk after the first.
    EXPECT_EQ(gnudb_.requestCount(), 1);

    const auto& requests = musicBrainz_.requests();
    // Three requests make two gaps, so the last arrives at least 2 s after the first. The times
    // are taken on arrival at the server, not on sending.
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i].arrivedMs - requests[i - 1].arrivedMs, 1000) << "request " << i;
    for (const nettest::LocalHttpServer* server : {&musicBrainz_, &gnudb_}) {
        for (const auto& request : server->requests())
            EXPECT_EQ(request.headers.value("user-agent"), NetworkService::userAgent().toUtf8())
                << request.target.toStdString();
    }
}

TEST_F(DiscLookupTest, LookupsOffSendNothingAndAnswerEmptyAtOnce)
{
    // All three services could answer, so an empty result can come from nothing but the switch.
    musicBrainz_.serve(kDiscPath, lookuptest::fixture("mb-two-media.json"));
    serveGnudbFolk();
    coverArt_.serve(QStringLiteral("/release/d24d932d-23fc-4a4a-903b-4d2cdec4a574/front-500"), kJpeg);
    network_->setEnabled(false);
    DiscLookup lookup(*network_);
    const auto result = lookUp(lookup, disc_, 2000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->releases.empty());
    EXPECT_EQ(result->what, QStringLiteral("lookups off"));

    // The outer optional tells whether the callback has run, the inner one whether there is a
    // cover.
    std::optional<std::optional<lookup::Cover>> cover;
    lookup.fetchCover(QStringLiteral("d24d932d-23fc-4a4a-903b-4d2cdec4a574"),
                      [&](const std::optional<lookup::Cover>& c) { cover = c; });
    ASSERT_TRUE(nettest::waitUntil([&] { return cover.has_value(); }, 2000));
    EXPECT_FALSE(cover->has_value());
    // A condition that is never true simply runs the event loop for the given time, here so that a
    // late request could still arrive and be counted.
    nettest::waitUntil([] { return false; }, 300);
    EXPECT_EQ(requestsSeen(), 0);
    EXPECT_EQ(network_->requestsSent(), 0);
}

TEST_F(DiscLookupTest, CancelledOrReplacedLookupNeverAnswers)
{
    // The disc is taken out while MusicBrainz is still answering.
    musicBrainz_.serve(kDiscPath, Answer{200, lookuptest::fixture("mb-two-media.json"), 400, false});
    {
        DiscLookup lookup(*network_);
        bool called = false;
        lookup.start(disc_, [&](const LookupResult&) { called = true; });
        // Cancelling waits until the request has reached the server, so that an answer is on its
        // way, due 400 ms later.
        ASSERT_TRUE(nettest::waitUntil([&] { return musicBrainz_.requestCount() == 1; }, 5000));
        EXPECT_TRUE(lookup.running());
        lookup.cancel();
        EXPECT_FALSE(lookup.running());
        // 900 ms outlasts the 400 ms delay, so the answer has come by the time the flag is
        // checked.
        nettest::waitUntil([] { return false; }, 900);
        EXPECT_FALSE(called);
    }

    // Another disc comes in: the old disc's answer must not reach the new lookup.
    QTemporaryDir freshCache;
    NetworkOptions options;
    // With a separate cache, nothing kept from the lookup above can answer this one. An answer
    // from disk would send no request, and the wait for a second one below would fail.
    options.cacheFolder = freshCache.path();
    NetworkService network(options);
    DiscLookup lookup(network);
    DiscToc other = disc_;
    other.musicBrainzId = QStringLiteral("ccccccccccccccccccccccccccc-");
    gnudb_.serve(kGnudbQuery, QByteArray("202 No match for disc ID 25037104.\r\n"));
    // The old disc's answer comes while the new lookup still waits for its own.
    musicBrainz_.serve(QStringLiteral("/ws/2/discid/ccccccccccccccccccccccccccc-"), Answer{404, "", 1200, false});
    int oldAnswers = 0;
    std::optional<LookupResult> newAnswer;
    lookup.start(disc_, [&](const LookupResult&) { ++oldAnswers; });
    // The count includes the cancelled request of the first part, so 2 means that the old disc's
    // request is now at the server.
    ASSERT_TRUE(nettest::waitUntil([&] { return musicBrainz_.requestCount() == 2; }, 5000));
    // start() on a running lookup replaces it. The old answer is due after 400 ms and the new one
    // takes at least 1200 ms, so the old one arrives while the lookup is busy again.
    lookup.start(other, [&](const LookupResult& r) { newAnswer = r; });
    ASSERT_TRUE(nettest::waitUntil([&] { return newAnswer.has_value(); }, 20000));
    nettest::waitUntil([] { return false; }, 600);
    EXPECT_EQ(oldAnswers, 0);
    EXPECT_TRUE(newAnswer->releases.empty()) << "the other disc is unknown";

    // Destroyed during a lookup: nothing runs afterwards.
    bool calledAfterDestruction = false;
    {
        auto doomed = std::make_unique<DiscLookup>(network);
        // The block ends right after start(), before the event loop has run, so the lookup dies
        // with its work still pending.
        doomed->start(disc_, [&](const LookupResult&) { calledAfterDestruction = true; });
    }
    nettest::waitUntil([] { return false; }, 1500);
    EXPECT_FALSE(calledAfterDestruction);
}

TEST_F(DiscLookupTest, CancelledLookupWaitingForItsTurnIsNeverSent)
{
    musicBrainz_.serve(kDiscPath, notFound());
    gnudb_.serve(kGnudbQuery, QByteArray("202 No match for disc ID 25037104.\r\n"));
    DiscLookup first(*network_);
    DiscLookup waiting(*network_);
    std::optional<LookupResult> firstResult;
    bool waitingCalled = false;
    // Started first, so it takes the free turn and `waiting` is held back for the next second.
    first.start(disc_, [&](const LookupResult& r) { firstResult = r; });
    DiscToc other = disc_;
    other.musicBrainzId = QStringLiteral("ddddddddddddddddddddddddddd-");
    waiting.start(other, [&](const LookupResult&) { waitingCalled = true; });
    // The servers answer without delay, so the first result is there before the second's turn
    // comes.
    ASSERT_TRUE(nettest::waitUntil([&] { return firstResult.has_value(); }, 5000));
    waiting.cancel(); // its request waits for MusicBrainz's next second
    // 1500 ms passes the moment when the held request would have gone out.
    nettest::waitUntil([] { return false; }, 1500);
    EXPECT_FALSE(waitingCalled);
    EXPECT_EQ(musicBrainz_.requestCount(), 1);
}

TEST_F(DiscLookupTest, AnswerMayStartTheNextLookupOrDestroyTheLookup)
{
    musicBrainz_.serve(kDiscPath, lookuptest::fixture("mb-stub.json"));
    auto lookup = std::make_unique<DiscLookup>(*network_);
    std::optional<LookupResult> second;
    // Starting again from inside the callback means the lookup must already count the first one as
    // finished when it calls back.
    lookup->start(disc_, [&](const LookupResult&) {
        lookup->start(disc_, [&](const LookupResult& r) {
            // Copied before the reset, since `r` may refer to something that goes with the lookup.
            second = r;
            lookup.reset();
        });
    });
    ASSERT_TRUE(nettest::waitUntil([&] { return second.has_value(); }, 10000));
    EXPECT_EQ(second->releases.size(), 1u);
    EXPECT_FALSE(lookup);

    // The same from an answer given without asking (lookups off).
    network_->setEnabled(false);
    lookup = std::make_unique<DiscLookup>(*network_);
    bool destroyed = false;
    lookup->start(disc_, [&](const LookupResult&) {
        // This destroys the lookup while its callback is still running, and the next line uses the
        // callback's captures. The lookup therefore has to keep the callback alive outside itself
        // during the call, and touch none of its members afterwards.
        lookup.reset();
        destroyed = true;
    });
    ASSERT_TRUE(nettest::waitUntil([&] { return destroyed; }, 2000));
}

TEST_F(DiscLookupTest, CoverFollowsTheArchivesRedirectAndNamesItsType)
{
    nettest::LocalHttpServer store; // where the archive keeps its images, another host
    ASSERT_TRUE(store.listening());
    store.serve(QStringLiteral("/items/mbid-d24d932d/front-500.jpg"), kJpeg);
    // The redirect names a full address on another port, so the client has to follow it to a
    // different server instead of asking coverArt_ again.
    coverArt_.redirect(QStringLiteral("/release/d24d932d-23fc-4a4a-903b-4d2cdec4a574/front-500"),
                       store.address() + QStringLiteral("/items/mbid-d24d932d/front-500.jpg"), 307);
    coverArt_.serve(QStringLiteral("/release/47cd982f-d318-4662-b5f8-92c8b58db049/front-500"), kPng);
    coverArt_.serve(QStringLiteral("/release/82bfe9b2-5e9c-4167-a344-4dfd7ed0e5d2/front-500"),
                    QByteArray("<html>not an image</html>"));
    DiscLookup lookup(*network_);

    // One release and the cover expected for it. Empty bytes mean that the callback must run with
    // no cover.
    struct CoverCase {
        const char* releaseId;
        QByteArray bytes; // empty: no cover
        const char* mimeType;
    };
    const std::vector<CoverCase> cases{
        {"d24d932d-23fc-4a4a-903b-4d2cdec4a574", kJpeg, "image/jpeg"},
        {"47cd982f-d318-4662-b5f8-92c8b58db049", kPng, "image/png"},
        {"82bfe9b2-5e9c-4167-a344-4dfd7ed0e5d2", {}, ""}, // not an image
        {"f950c895-b473-4058-bcc2-48bc91c0f778", {}, ""}, // 404: the release has no cover
        {"../../etc/passwd", {}, ""}, // no MusicBrainz ID: nothing is asked
    };
    // The cases share one lookup and run one after another; each cover is awaited before the next
    // is asked for.
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.releaseId);
        std::optional<std::optional<lookup::Cover>> cover;
        lookup.fetchCover(QString::fromLatin1(c.releaseId),
                          [&](const std::optional<lookup::Cover>& got) { cover = got; });
        EXPECT_FALSE(cover.has_value()) << "never inside fetchCover()";
        ASSERT_TRUE(nettest::waitUntil([&] { return cover.has_value(); }, 10000));
        // Checked with ASSERT so that the cover is not read when it is missing.
        ASSERT_EQ(cover->has_value(), !c.bytes.isEmpty());
        if (cover->has_value()) {
            EXPECT_EQ((*cover)->bytes, c.bytes);
            EXPECT_EQ((*cover)->mimeType, QString::fromLatin1(c.mimeType));
        }
    }
    // Five cases, four requests: the malformed ID is turned down before anything is sent. The
    // redirected cover counts once here and once at the store.
    EXPECT_EQ(coverArt_.requestCount(), 4);
    EXPECT_EQ(store.requestCount(), 1);
    EXPECT_EQ(musicBrainz_.requestCount() + gnudb_.requestCount(), 0);
}

TEST_F(DiscLookupTest, CoverStillComingIsDroppedByCancel)
{
    // The delay keeps the cover pending, so that cancel() meets it in flight; cancel() covers
    // fetchCover() as well as start().
    coverArt_.serve(QStringLiteral("/release/d24d932d-23fc-4a4a-903b-4d2cdec4a574/front-500"),
                    Answer{200, kJpeg, 400, false});
    DiscLookup lookup(*network_);
    bool called = false;
    lookup.fetchCover(QStringLiteral("d24d932d-23fc-4a4a-903b-4d2cdec4a574"),
                      [&](const std::optional<lookup::Cover>&) { called = true; });
    ASSERT_TRUE(nettest::waitUntil([&] { return coverArt_.requestCount() == 1; }, 5000));
    lookup.cancel();
    nettest::waitUntil([] { return false; }, 900);
    EXPECT_FALSE(called);
}

TEST_F(DiscLookupTest, DiscWithoutMusicBrainzIdGoesToGnudbAlone)
{
    // The number is the same disc ID that kGnudbQuery spells in hexadecimal, so the constants
    // still fit this disc.
    DiscToc freedbOnly = *lookup::discTocFor(lookuptest::fourTrackToc(), QString(), 0x25037104u);
    DiscLookup lookup(*network_);
    lookup.setGnudbUser(QStringLiteral("ripper one"));
    // section() keeps what stands before the first ampersand, which cuts off kHello and leaves the
    // command for another hello. The space in the user name must be sent as %20, because a plus
    // sign separates the fields.
    gnudb_.serve(kGnudbQuery.section(QLatin1Char('&'), 0, 0)
                     + QStringLiteral("&hello=ripper%20one+localhost+Tamberlyn+" TAMBERLYN_TEST_VERSION "&proto=6"),
                 QByteArray("200 folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n"));
    gnudb_.serve(gnudbRead("folk", "25037104").section(QLatin1Char('&'), 0, 0)
                     + QStringLiteral("&hello=ripper%20one+localhost+Tamberlyn+" TAMBERLYN_TEST_VERSION "&proto=6"),
                 lookuptest::fixture("gnudb-read-folk.txt"));
    const auto result = lookUp(lookup, freedbOnly);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->releases.size(), 1u);
    EXPECT_EQ(result->releases[0].artist, QStringLiteral("Saoirse Quinn"));
    EXPECT_EQ(musicBrainz_.requestCount(), 0);
    // The query and one read, both under the new user name: with the default name neither target
    // would match what is served here.
    ASSERT_EQ(gnudb_.requests().size(), 2u);
    EXPECT_TRUE(gnudb_.requests()[0].target.contains(QStringLiteral("hello=ripper%20one+localhost+")));
}

} // namespace
