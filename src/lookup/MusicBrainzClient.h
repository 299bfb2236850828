#pragma once
// Asks MusicBrainz for a disc, through the network service: one request,
// "<address>/ws/2/discid/<id>?toc=<toc>&inc=recordings+artist-credits+labels+release-groups&fmt=json".
// The call returns at once; the answer comes later on the service's thread (the user-interface
// thread in the program). The address is "https://musicbrainz.org", or the value of the environment
// variable TAMBERLYN_MUSICBRAINZ_URL when it is set (tests point it at a local server).
//
// MusicBrainz allows one request a second from a program: the client sets that rule on the network
// service for its address, so every request to it (retries and requests of other clients included)
// waits its turn there, on a timer. Answers from the service's cache are no requests and come at once.

#include "lookup/DiscToc.h"
#include "lookup/Release.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QObject;

namespace platform::net {
class NetworkService;
struct FetchResult;
}

namespace lookup {

inline constexpr const char* kMusicBrainzAddressVariable = "TAMBERLYN_MUSICBRAINZ_URL";
inline constexpr const char* kMusicBrainzAddress = "https://musicbrainz.org";
// One request a second, and a tenth more: the way to the server takes a little more or less time
// each time, and the server counts arrivals.
inline constexpr int kMusicBrainzIntervalMs = 1100;

struct MusicBrainzLookup {
    enum class Outcome {
        Found, // `releases` holds at least one release (or a CD stub)
        Unknown, // a 404, or an answer with no release of the disc
        Failed, // no answer or one that cannot be read: `reason` says which
    };
    Outcome outcome = Outcome::Failed;
    std::vector<Release> releases;
    QString reason; // for Unknown and Failed: "not found", "no release of the disc", "offline", ...
};

// What the service's answer for `toc` means.
MusicBrainzLookup musicBrainzLookupFrom(const platform::net::FetchResult& result, const DiscToc& toc);

class MusicBrainzClient {
public:
    // `network` is not owned and must outlive the client's requests.
    explicit MusicBrainzClient(platform::net::NetworkService& network);

    QString address() const;
    // Empty (invalid) when `toc` has no MusicBrainz ID or form.
    QUrl discUrl(const DiscToc& toc) const;

    // `done` runs once, later, unless `context` is destroyed first. A toc without a MusicBrainz ID
    // asks nothing and is answered Failed.
    void lookUp(const DiscToc& toc, QObject* context, std::function<void(const MusicBrainzLookup&)> done);

private:
    platform::net::NetworkService& network_;
};

} // namespace lookup
