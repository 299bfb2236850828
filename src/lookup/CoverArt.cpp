/*
 * Builds the cover's address from a release ID, fetches it through the network service and hands
 * on the bytes only if they begin like a JPEG or PNG file. Every failure reaches the callback as
 * an empty optional.
 */
#include "lookup/CoverArt.h"

#include "lookup/AnswerLater.h"
#include "platform/net/NetworkService.h"

#include <QObject>
#include <QRegularExpression>

namespace lookup {

using platform::net::FetchResult;
using platform::net::FetchStatus;

// Judges by the leading bytes, so a page of text served in place of an image is refused.
QString imageMimeType(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return QStringLiteral("image/png");
    return {};
}

CoverArtClient::CoverArtClient(platform::net::NetworkService& network)
    : network_(network)
{
}

QString CoverArtClient::address() const
{
    return platform::net::NetworkService::serviceAddress(kCoverArtAddressVariable,
                                                         QString::fromLatin1(kCoverArtAddress));
}

QUrl CoverArtClient::frontUrl(const QString& releaseId) const
{
    static const QRegularExpression mbid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    // Only lower-case hexadecimal digits pass; an ID in capitals gives the empty URL.
    if (!mbid.match(releaseId).hasMatch())
        return {};
    return QUrl(address() + QStringLiteral("/release/") + releaseId + QStringLiteral("/front-500"));
}

void CoverArtClient::fetchFront(const QString& releaseId, QObject* context,
                                std::function<void(const std::optional<Cover>&)> done)
{
    const QUrl url = frontUrl(releaseId);
    if (!url.isValid()) {
        // Queued rather than called here, so the caller sees the same order of events as with a
        // real request.
        answerLater(network_, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    network_.get(url, context, [done = std::move(done)](const FetchResult& result) {
        // Stays empty unless the fetch succeeded and the type was recognised; the callback runs
        // either way.
        std::optional<Cover> cover;
        if (result.status == FetchStatus::Ok) {
            const QString mimeType = imageMimeType(result.body);
            if (!mimeType.isEmpty())
                cover = Cover{result.body, mimeType};
        }
        done(cover);
    });
}

} // namespace lookup
