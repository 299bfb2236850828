/*
 * Runs one disc lookup as a chain of callbacks: MusicBrainz, then if need be a gnudb query and its
 * reads, each step starting the next. Every path that completes goes through finish, which clears
 * the state and then calls the caller back. Two things hold off stale answers: the context object
 * given to each request, and a generation number that each callback compares with the current one.
 * Covers are fetched apart from this chain, under a context of their own.
 */
#include "lookup/DiscLookup.h"

#include "lookup/AnswerLater.h"
#include "platform/net/NetworkService.h"

namespace lookup {

DiscLookup::DiscLookup(platform::net::NetworkService& network, QObject* parent)
    : QObject(parent)
    , network_(network)
    , musicBrainz_(network)
    , gnudb_(network)
    , coverArt_(network)
{
}

DiscLookup::~DiscLookup() = default;

void DiscLookup::cancel()
{
    // Callbacks hold the number they were started with, so raising it makes them all return
    // without effect.
    ++generation_;
    done_ = nullptr;
    // Destroying the contexts drops the answers on their way and the requests still waiting.
    context_.reset();
    coverContext_.reset();
}

void DiscLookup::start(const DiscToc& toc, Done done)
{
    // Also drops covers still coming for the disc before.
    cancel();
    done_ = std::move(done);
    context_ = std::make_unique<QObject>();
    if (!network_.enabled()) {
        finishLater({{}, QStringLiteral("lookups off")});
        return;
    }
    // An invalid URL means the disc has no form MusicBrainz can be asked about; gnudb then needs
    // only its own ID.
    if (musicBrainz_.discUrl(toc).isValid())
        askMusicBrainz(toc);
    else if (!toc.freedbId.isEmpty())
        askGnudb(toc, QStringLiteral("MusicBrainz: no disc ID"));
    else
        finishLater({{}, QStringLiteral("no disc ID")});
}

void DiscLookup::askMusicBrainz(const DiscToc& toc)
{
    const std::uint64_t generation = generation_;
    musicBrainz_.lookUp(toc, context_.get(), [this, generation, toc](const MusicBrainzLookup& answer) {
        if (generation != generation_)
            return;
        switch (answer.outcome) {
        case MusicBrainzLookup::Outcome::Found: {
            // Relies on Found coming with at least one release, as front() on an empty list is
            // undefined.
            const bool stub = answer.releases.front().source == ReleaseSource::MusicBrainzStub;
            const std::size_t count = answer.releases.size();
            QString what = QStringLiteral("MusicBrainz: %1 releases").arg(count);
            if (stub)
                what = QStringLiteral("MusicBrainz: a CD stub");
            else if (count == 1)
                what = QStringLiteral("MusicBrainz: 1 release");
            finish({answer.releases, what});
            return;
        }
        // Only a disc MusicBrainz does not know moves on to gnudb; the reason is carried along for
        // the final log text.
        case MusicBrainzLookup::Outcome::Unknown:
            askGnudb(toc, QStringLiteral("MusicBrainz: ") + answer.reason);
            return;
        case MusicBrainzLookup::Outcome::Failed: finish({{}, QStringLiteral("MusicBrainz: ") + answer.reason}); return;
        }
    });
}

void DiscLookup::askGnudb(const DiscToc& toc, const QString& musicBrainzSaid)
{
    const std::uint64_t generation = generation_;
    gnudb_.query(toc, context_.get(), [this, generation, musicBrainzSaid](const GnudbQueryLookup& answer) {
        if (generation != generation_)
            return;
        if (answer.outcome != GnudbQueryLookup::Outcome::Found) {
            // Joins both reasons, such as "MusicBrainz: no disc ID; gnudb: " followed by gnudb's
            // own.
            finish({{}, musicBrainzSaid + QStringLiteral("; gnudb: ") + answer.reason});
            return;
        }
        std::vector<GnudbMatch> matches = answer.matches;
        // Seven matches are cut to the first four; a shorter list is left alone.
        if (matches.size() > std::size_t(kMaxGnudbReads))
            matches.resize(std::size_t(kMaxGnudbReads));
        readGnudb(std::move(matches), 0, {}, {});
    });
}

// Reads one match per call and calls itself from the answer with the next index. With two matches
// it runs for 0 and 1, and the call with 2 finishes. A failed read is skipped: `failure` holds
// just the latest reason and is used only if no read gave a release.
void DiscLookup::readGnudb(std::vector<GnudbMatch> matches, std::size_t next, std::vector<Release> found,
                           QString failure)
{
    if (next == matches.size()) {
        if (found.empty()) {
            finish({{}, QStringLiteral("gnudb: ") + failure});
            return;
        }
        const QString what = found.size() == 1 ? QStringLiteral("gnudb: 1 entry")
                                               : QStringLiteral("gnudb: %1 entries").arg(found.size());
        finish({std::move(found), what});
        return;
    }
    const std::uint64_t generation = generation_;
    // Copied because the list itself is moved into the callback within the same call.
    const GnudbMatch match = matches[next];
    gnudb_.read(match, context_.get(),
                [this, generation, matches = std::move(matches), next,
                 found = std::move(found)](const GnudbReadLookup& answer) mutable {
                    if (generation != generation_)
                        return;
                    if (answer.release)
                        found.push_back(*answer.release);
                    readGnudb(std::move(matches), next + 1, std::move(found), answer.reason);
                });
}

void DiscLookup::finishLater(LookupResult result)
{
    const std::uint64_t generation = generation_;
    // Dropped with the lookup's context (cancel, a new start, this object's destruction).
    answerLater(network_, context_.get(), [this, generation, result = std::move(result)]() mutable {
        if (generation == generation_)
            finish(std::move(result));
    });
}

void DiscLookup::finish(LookupResult result)
{
    // The callback may start the next lookup or destroy this object: nothing is touched after it.
    Done done = std::move(done_);
    // A moved-from std::function has no specified state, so it is emptied explicitly; running()
    // depends on that.
    done_ = nullptr;
    context_.reset();
    ++generation_;
    // Called after all state is cleared, so a start() made inside the callback is not undone here.
    if (done)
        done(result);
}

void DiscLookup::fetchCover(const QString& releaseId, CoverDone done)
{
    // Kept apart from the lookup's context, which finish destroys: a cover asked for once the
    // releases are known must outlive it. Later covers share it until cancel().
    if (!coverContext_)
        coverContext_ = std::make_unique<QObject>();
    coverArt_.fetchFront(releaseId, coverContext_.get(), std::move(done));
}

} // namespace lookup
