/*
 * Asks MusicBrainz for a disc by its ID and table of contents and sorts the result into found,
 * unknown or failed. A lookup first builds the address; if the disc has none, the answer is given
 * without a request. Otherwise the request interval is set, the request is sent, and its result is
 * judged by a free function that needs no client.
 */
#include "lookup/MusicBrainzClient.h"

#include "lookup/AnswerLater.h"
#include "lookup/MusicBrainzAnswer.h"
#include "platform/net/NetworkService.h"

#include <QObject>
#include <QRegularExpression>

namespace lookup {

using platform::net::FetchResult;
using platform::net::FetchStatus;

// The outcome starts as Failed, so the early returns for a network error and an unreadable body
// set only the reason.
MusicBrainzLookup musicBrainzLookupFrom(const FetchResult& result, const DiscToc& toc)
{
    MusicBrainzLookup lookup;
    if (result.status == FetchStatus::NotFound) {
        lookup.outcome = MusicBrainzLookup::Outcome::Unknown;
        lookup.reason = QStringLiteral("not found");
        return lookup;
    }
    if (result.status != FetchStatus::Ok) {
        lookup.reason = platform::net::describe(result);
        return lookup;
    }
    auto releases = parseMusicBrainzAnswer(result.body, toc);
    if (!releases) {
        lookup.reason = QStringLiteral("the answer cannot be read");
        return lookup;
    }
    lookup.releases = std::move(*releases);
    // A readable answer without a fitting release is Unknown; only an unreadable one is Failed.
    if (lookup.releases.empty()) {
        lookup.outcome = MusicBrainzLookup::Outcome::Unknown;
        lookup.reason = QStringLiteral("no release of the disc");
    } else {
        lookup.outcome = MusicBrainzLookup::Outcome::Found;
    }
    return lookup;
}

MusicBrainzClient::MusicBrainzClient(platform::net::NetworkService& network)
    : network_(network)
{
}

QString MusicBrainzClient::address() const
{
    return platform::net::NetworkService::serviceAddress(kMusicBrainzAddressVariable,
                                                         QString::fromLatin1(kMusicBrainzAddress));
}

// Needs both the ID and the table of contents, since the server can fall back on the latter for an
// ID it does not know. Tracks 1 and 2 at 150 and 15000 with the lead-out at 30000 give
// "toc=1+2+30000+150+15000".
QUrl MusicBrainzClient::discUrl(const DiscToc& toc) const
{
    // A disc ID is 28 characters of MusicBrainz's base-64 alphabet ("." "_" "-" for "+" "/" "=").
    static const QRegularExpression discId(QStringLiteral("^[A-Za-z0-9._-]{28}$"));
    const QString tocText = musicBrainzToc(toc);
    if (!discId.match(toc.musicBrainzId).hasMatch() || tocText.isEmpty())
        return {};
    return QUrl(address() + QStringLiteral("/ws/2/discid/") + toc.musicBrainzId + QStringLiteral("?toc=") + tocText
                + QStringLiteral("&inc=recordings+artist-credits+labels+release-groups&fmt=json"));
}

void MusicBrainzClient::lookUp(const DiscToc& toc, QObject* context, std::function<void(const MusicBrainzLookup&)> done)
{
    const QUrl url = discUrl(toc);
    if (!url.isValid()) {
        MusicBrainzLookup none;
        none.reason = QStringLiteral("no disc ID");
        // Goes through answerLater instead of calling `done` here, so that callers see the same
        // order of events with and without a request.
        answerLater(network_, context, [done = std::move(done), none] { done(none); });
        return;
    }
    // Set before the request is handed over, so that the first one is already under the rule.
    network_.setMinimumInterval(url, kMusicBrainzIntervalMs);
    // `toc` is captured by value: the caller's object may be gone when the answer comes, and it is
    // needed then to pick the medium.
    network_.get(url, context, [toc, done = std::move(done)](const FetchResult& result) {
        done(musicBrainzLookupFrom(result, toc));
    });
}

} // namespace lookup
