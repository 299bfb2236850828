#pragma once
// What is known of the disc in the drive: MusicBrainz first, gnudb where MusicBrainz knows nothing,
// and the front cover of a chosen release. Lives on the user-interface thread with the network
// service; nothing here waits: start() and fetchCover() return at once and the answer comes later
// through the callback, on this thread, never inside the call.
//
// The order: MusicBrainz's disc ID lookup (with the table of contents, so that MusicBrainz can
// match a disc whose ID it does not know; a CD stub counts as an answer). When MusicBrainz answers
// 404 or with no release of the disc, gnudb is queried and the first kMaxGnudbReads matches read,
// one after the other. A failure (offline, refused, timed out, an answer that cannot be read) ends
// the lookup with no release, as does a disc neither knows: the caller keeps the disc's own texts.
// With the network service switched off nothing is sent and the answer, empty, comes at once.
//
// One lookup at a time: cancel(), a new start() and the object's destruction drop every answer
// still coming (a disc taken out during a lookup never gets the old disc's answer); requests still
// waiting for their turn are then not sent.

#include "lookup/CoverArt.h"
#include "lookup/DiscToc.h"
#include "lookup/GnudbClient.h"
#include "lookup/MusicBrainzClient.h"
#include "lookup/Release.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::net {
class NetworkService;
}

namespace lookup {

struct LookupResult {
    std::vector<Release> releases; // in the order the service gave them; empty when nothing is known
    QString what; // for the log: where they came from, or why there are none
};

class DiscLookup : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const LookupResult&)>;
    using CoverDone = std::function<void(const std::optional<Cover>&)>;

    // gnudb entries read for one disc at most.
    static constexpr int kMaxGnudbReads = 4;

    // `network` is not owned and must outlive this object.
    explicit DiscLookup(platform::net::NetworkService& network, QObject* parent = nullptr);
    ~DiscLookup() override;

    // The user name of gnudb's hello (a setting; empty: "tamberlyn").
    void setGnudbUser(const QString& user) { gnudb_.setUser(user); }

    // Looks `toc` up; drops the lookup running before. `done` runs exactly once, later, unless the
    // lookup is cancelled or this object destroyed first.
    void start(const DiscToc& toc, Done done);
    // Drops the running lookup and the covers still coming: their callbacks never run.
    void cancel();
    bool running() const { return static_cast<bool>(done_); }

    // The front cover of the MusicBrainz release `releaseId`; `done` runs once, later (with nothing
    // when there is no cover), unless cancel(), start() or the destruction comes first.
    void fetchCover(const QString& releaseId, CoverDone done);

private:
    void askMusicBrainz(const DiscToc& toc);
    void askGnudb(const DiscToc& toc, const QString& musicBrainzSaid);
    void readGnudb(std::vector<GnudbMatch> matches, std::size_t next, std::vector<Release> found, QString failure);
    void finishLater(LookupResult result);
    void finish(LookupResult result);

    platform::net::NetworkService& network_;
    MusicBrainzClient musicBrainz_;
    GnudbClient gnudb_;
    CoverArtClient coverArt_;
    Done done_;
    // The running lookup's answers are delivered only while its context lives, and only to its own
    // generation (an answer already on its way when a new lookup starts is told apart by it).
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QObject> coverContext_;
    std::uint64_t generation_ = 0;
};

} // namespace lookup
