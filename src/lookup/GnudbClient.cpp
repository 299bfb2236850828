/*
 * Builds the gnudb addresses for a query and a read, sends them through the network service and
 * turns each result into a lookup with a reason. A caller runs the query first and passes one of
 * its matches to the read, which needs that match's category and ID. Both addresses end in the
 * same hello, made from the user name set at that moment. Lookups start out as failed, so the
 * callbacks only have to record what went better.
 */
#include "lookup/GnudbClient.h"

#include "lookup/AnswerLater.h"
#include "platform/net/NetworkService.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#ifndef TAMBERLYN_VERSION
#error "TAMBERLYN_VERSION: the project's version, given by the build"
#endif

namespace lookup {

using platform::net::FetchResult;
using platform::net::FetchStatus;

namespace {

// The common start of both commands; the caller appends the command's words, joined by "+".
QString cgi(const QString& address)
{
    return address + QStringLiteral("/~cddb/cddb.cgi?cmd=");
}

// A word of the protocol, encoded for the address ("+" would be a separator).
QString word(const QString& text)
{
    // A space becomes "%20" and a "+" becomes "%2B". The encoded text is plain ASCII, so reading
    // it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

GnudbClient::GnudbClient(platform::net::NetworkService& network)
    : network_(network)
{
}

QString GnudbClient::address() const
{
    return platform::net::NetworkService::serviceAddress(kGnudbAddressVariable, QString::fromLatin1(kGnudbAddress));
}

QString GnudbClient::hello() const
{
    // A name of nothing but spaces counts as unset, so the hello's first word is not left blank.
    const QString user = user_.trimmed().isEmpty() ? QString::fromLatin1(kDefaultGnudbUser) : user_.trimmed();
    return QStringLiteral("&hello=") + word(user) + QStringLiteral("+localhost+Tamberlyn+")
        + word(QStringLiteral(TAMBERLYN_VERSION)) + QStringLiteral("&proto=6");
}

QUrl GnudbClient::queryUrl(const DiscToc& toc) const
{
    // Only eight lower-case digits pass, which is also why the ID can go into the address
    // unencoded.
    static const QRegularExpression id(QStringLiteral("^[0-9a-f]{8}$"));
    if (!id.match(toc.freedbId).hasMatch() || toc.freedbTrackStarts.empty())
        return {};
    QStringList parts{QStringLiteral("cddb"), QStringLiteral("query"), toc.freedbId,
                      QString::number(toc.freedbTrackStarts.size())};
    for (const int start : toc.freedbTrackStarts)
        parts << QString::number(start);
    // For tracks starting at 150 and 15000 with the lead-out at 30000, the words after the ID are
    // 2, 150, 15000 and 400, the last being 30000 / 75.
    parts << QString::number(freedbDiscSeconds(toc));
    return QUrl(cgi(address()) + parts.join(QLatin1Char('+')) + hello());
}

// Uses the match's own ID rather than the disc's, since an inexact match can carry another one.
// Both words come from the server and are encoded.
QUrl GnudbClient::readUrl(const GnudbMatch& match) const
{
    return QUrl(cgi(address()) + QStringLiteral("cddb+read+") + word(match.category) + QLatin1Char('+')
                + word(match.discId) + hello());
}

void GnudbClient::query(const DiscToc& toc, QObject* context, std::function<void(const GnudbQueryLookup&)> done)
{
    const QUrl url = queryUrl(toc);
    if (!url.isValid()) {
        // The outcome keeps its default, Failed: without an ID nothing was asked, so the disc
        // cannot be called unknown.
        GnudbQueryLookup none;
        none.reason = QStringLiteral("no disc ID");
        answerLater(network_, context, [done = std::move(done), none] { done(none); });
        return;
    }
    network_.get(url, context, [done = std::move(done)](const FetchResult& result) {
        GnudbQueryLookup lookup;
        if (result.status == FetchStatus::NotFound) {
            lookup.outcome = GnudbQueryLookup::Outcome::Unknown;
            lookup.reason = QStringLiteral("not found");
        } else if (result.status != FetchStatus::Ok) {
            lookup.reason = platform::net::describe(result);
        } else if (auto matches = parseGnudbQuery(result.body, &lookup.reason)) {
            lookup.matches = std::move(*matches);
            lookup.outcome =
                lookup.matches.empty() ? GnudbQueryLookup::Outcome::Unknown : GnudbQueryLookup::Outcome::Found;
            if (lookup.matches.empty())
                lookup.reason = QStringLiteral("no match");
        }
        done(lookup);
    });
}

// Has no separate outcome for "not found": whatever goes wrong gives an empty `release` and a
// reason.
void GnudbClient::read(const GnudbMatch& match, QObject* context, std::function<void(const GnudbReadLookup&)> done)
{
    network_.get(readUrl(match), context, [done = std::move(done)](const FetchResult& result) {
        GnudbReadLookup lookup;
        if (result.status != FetchStatus::Ok)
            lookup.reason = platform::net::describe(result);
        else
            lookup.release = parseGnudbRead(result.body, &lookup.reason);
        done(lookup);
    });
}

} // namespace lookup
