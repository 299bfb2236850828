#pragma once
// The front cover of a MusicBrainz release from the Cover Art Archive, through the network service:
// "<address>/release/<mbid>/front-500" (an image 500 pixels across, reached through redirects to
// where the archive keeps it). The address is "https://coverartarchive.org", or the value of the
// environment variable TAMBERLYN_COVERART_URL when it is set (tests point it at a local server).
// A release without a cover (404) or any failure gives no cover; it is never an error.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace platform::net {
class NetworkService;
}

namespace lookup {

inline constexpr const char* kCoverArtAddressVariable = "TAMBERLYN_COVERART_URL";
inline constexpr const char* kCoverArtAddress = "https://coverartarchive.org";

struct Cover {
    QByteArray bytes; // the image file as served
    QString mimeType; // "image/jpeg" or "image/png"
};

// "image/jpeg" (FF D8 FF), "image/png" (89 50 4E 47 0D 0A 1A 0A), or empty for anything else.
QString imageMimeType(const QByteArray& bytes);

class CoverArtClient {
public:
    // `network` is not owned and must outlive the client's requests.
    explicit CoverArtClient(platform::net::NetworkService& network);

    QString address() const;
    // Empty (invalid) when `releaseId` is not a MusicBrainz ID.
    QUrl frontUrl(const QString& releaseId) const;

    // `done` runs once, later, unless `context` is destroyed first: the cover, or nothing when there
    // is none, the answer is no JPEG or PNG image, or the archive cannot be reached.
    void fetchFront(const QString& releaseId, QObject* context, std::function<void(const std::optional<Cover>&)> done);

private:
    platform::net::NetworkService& network_;
};

} // namespace lookup
