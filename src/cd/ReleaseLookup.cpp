#include "cd/ReleaseLookup.h"

#include "accuraterip/DiscIds.h"
#include "cd/ReleaseChooser.h"
#include "cd/TrackList.h"
#include "lookup/DiscLookup.h"

#include <QTimer>

namespace cd {

ReleaseLookup::ReleaseLookup(TrackList& list, lookup::DiscLookup& lookups, QWidget* window)
    : list_(list)
    , lookups_(lookups)
    , window_(window)
{
}

ReleaseLookup::~ReleaseLookup()
{
    closeChooser();
}

void ReleaseLookup::discChanged(const std::optional<bass::CdToc>& toc, const QString& key)
{
    ++generation_;
    lookups_.cancel();
    closeChooser();
    toc_ = toc;
    key_ = key;
    if (!toc_)
        return;
    // Queued: the rebuild that listed the disc may run before the settings are loaded (at start-up)
    // or inside another handler; the lookup starts once the event loop is back.
    QTimer::singleShot(0, this, [this, generation = generation_] {
        if (generation == generation_)
            start(false);
    });
}

void ReleaseLookup::lookUpAgain()
{
    if (!toc_)
        return;
    ++generation_;
    closeChooser();
    start(true);
}

void ReleaseLookup::start(bool askAgain)
{
    const std::optional<accuraterip::DiscIds> ids = accuraterip::discIdsFor(*toc_, accuraterip::tocSourceOf(*toc_));
    const std::optional<lookup::DiscToc> toc = lookup::discTocFor(*toc_, key_, ids ? ids->cddb : 0);
    if (!toc)
        return; // no table of contents the services could take: the disc's own texts stay
    lookups_.start(
        *toc, [this, key = key_, askAgain](const lookup::LookupResult& result) { answered(result, key, askAgain); });
}

void ReleaseLookup::answered(const lookup::LookupResult& result, const QString& key, bool askAgain)
{
    if (!toc_ || key != key_ || result.releases.empty())
        return; // another disc, or nothing known: the disc's own texts stay
    DiscTexts& texts = list_.texts();
    if (!askAgain && texts.choiceMade())
        return; // chosen when the disc was in the drive before
    if (result.releases.size() == 1) {
        take(result.releases.front(), key);
        return;
    }
    auto* chooser = new ReleaseChooser(result.releases, window_);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser_ = chooser;
    connect(chooser, &QDialog::finished, this, [this, chooser, releases = result.releases, key] {
        if (chooser_ != chooser)
            return; // closed because the disc changed
        chooser_ = nullptr;
        const int chosen = chooser->chosenIndex();
        take(chosen >= 0 ? std::optional<lookup::Release>(releases[std::size_t(chosen)]) : std::nullopt, key);
    });
    chooser->open();
}

void ReleaseLookup::take(std::optional<lookup::Release> release, const QString& key)
{
    if (key != key_)
        return;
    DiscTexts& texts = list_.texts();
    const QString releaseId =
        release && release->source == lookup::ReleaseSource::MusicBrainz ? release->releaseId : QString();
    texts.chooseRelease(std::move(release));
    list_.showTexts();
    if (releaseId.isEmpty())
        return;
    lookups_.fetchCover(releaseId, [this, key, releaseId](const std::optional<lookup::Cover>& cover) {
        if (cover && key == key_ && list_.texts().chosenReleaseId() == releaseId)
            list_.texts().setCover(cover->bytes, cover->mimeType);
    });
}

void ReleaseLookup::closeChooser()
{
    if (ReleaseChooser* chooser = chooser_) {
        chooser_ = nullptr;
        chooser->close(); // rejected; not taken as a choice
    }
}

} // namespace cd
