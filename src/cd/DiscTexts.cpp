/*
 * Merges the texts of the current disc from three layers and keeps the user's part per disc key.
 * Changes go into current_, and remember() then copies it into remembered_, so the map follows
 * each edit, choice and cover. setDisc swaps current_ when the key changes, and the getters ask
 * the layers in the order given by sources().
 */
#include "cd/DiscTexts.h"

namespace cd {
namespace {

QString textAt(const std::vector<QString>& texts, int index)
{
    return index >= 0 && std::size_t(index) < texts.size() ? texts[std::size_t(index)] : QString();
}

void setAt(std::vector<QString>& texts, int index, const QString& text)
{
    if (index < 0)
        return;
    // Editing index 4 of a two-entry list grows it to five. The gap stays empty, so those tracks
    // still show the other sources' titles.
    if (texts.size() <= std::size_t(index))
        texts.resize(std::size_t(index) + 1);
    texts[std::size_t(index)] = text;
}

} // namespace

DiscTextLayer layerOf(const lookup::Release& release)
{
    DiscTextLayer layer;
    layer.artist = release.artist.trimmed();
    layer.album = release.title.trimmed();
    for (const lookup::ReleaseTrack& track : release.tracks) {
        layer.trackTitles.push_back(track.title.trimmed());
        layer.trackArtists.push_back(track.artist.trimmed());
    }
    return layer;
}

void DiscTexts::setDisc(const QString& key, DiscTextLayer cdText)
{
    // Listing the same disc again replaces only its CD-TEXT. An empty key never counts as the same
    // disc, so an unnamed disc starts without edits or a release.
    const bool sameDisc = !key.isEmpty() && key == key_;
    if (!sameDisc) {
        // Must run before key_ changes, because remember() files current_ under key_.
        remember();
        key_ = key;
        const auto found = key.isEmpty() ? remembered_.end() : remembered_.find(key);
        current_ = found != remembered_.end() ? found->second : Remembered{};
        // The release layer is not stored per disc, so it is rebuilt from the remembered release.
        releaseTexts_ = current_.release ? layerOf(*current_.release) : DiscTextLayer{};
    }
    for (QString& text : cdText.trackTitles)
        text = text.trimmed();
    for (QString& text : cdText.trackArtists)
        text = text.trimmed();
    cdText.artist = cdText.artist.trimmed();
    cdText.album = cdText.album.trimmed();
    cdText_ = std::move(cdText);
}

void DiscTexts::clearDisc()
{
    remember();
    key_.clear();
    cdText_ = {};
    releaseTexts_ = {};
    current_ = {};
}

void DiscTexts::remember()
{
    if (!key_.isEmpty())
        remembered_[key_] = current_;
}

void DiscTexts::chooseRelease(std::optional<lookup::Release> release)
{
    // The layer is built before the release is moved from on the next line.
    releaseTexts_ = release ? layerOf(*release) : DiscTextLayer{};
    current_.release = std::move(release);
    // Set even when no release is passed, so declining them all also counts as a choice.
    current_.choiceMade = true;
    // The cover belonged to the previous choice, so setCover must come after this call.
    current_.coverImage.clear();
    current_.coverMimeType.clear();
    remember();
}

void DiscTexts::setCover(QByteArray image, QString mimeType)
{
    current_.coverImage = std::move(image);
    current_.coverMimeType = std::move(mimeType);
    remember();
}

QString DiscTexts::chosenReleaseId() const
{
    return current_.release ? current_.release->releaseId : QString();
}

void DiscTexts::editArtist(const QString& text)
{
    current_.edits.artist = text.trimmed();
    remember();
}

void DiscTexts::editAlbum(const QString& text)
{
    current_.edits.album = text.trimmed();
    remember();
}

void DiscTexts::editTrackTitle(int track, const QString& text)
{
    setAt(current_.edits.trackTitles, track, text.trimmed());
    remember();
}

std::vector<const DiscTextLayer*> DiscTexts::sources() const
{
    // The pointers refer to this object's own members, so later changes show through them and they
    // must not outlive it.
    return {&current_.edits, &releaseTexts_, &cdText_};
}

QString DiscTexts::artist() const
{
    for (const DiscTextLayer* layer : sources())
        if (!layer->artist.isEmpty())
            return layer->artist;
    return {};
}

QString DiscTexts::album() const
{
    for (const DiscTextLayer* layer : sources())
        if (!layer->album.isEmpty())
            return layer->album;
    return {};
}

QString DiscTexts::trackTitle(int track) const
{
    // A layer with too few tracks yields an empty text, which passes the question on to the next
    // layer.
    for (const DiscTextLayer* layer : sources())
        if (const QString text = textAt(layer->trackTitles, track); !text.isEmpty())
            return text;
    return {};
}

QString DiscTexts::trackArtist(int track) const
{
    // The disc's artist as the user typed it names every track; otherwise a track's own credit wins.
    if (!current_.edits.artist.isEmpty())
        return current_.edits.artist;
    // A track credit from CD-TEXT comes before the release's overall artist, which is reached only
    // through artist() below.
    for (const DiscTextLayer* layer : {&releaseTexts_, &cdText_})
        if (const QString text = textAt(layer->trackArtists, track); !text.isEmpty())
            return text;
    return artist();
}

} // namespace cd
