/*
 * Reads a MusicBrainz disc answer by the shape of its JSON: a list of releases, a stub, or a disc
 * without releases. For each release the medium that is the disc is chosen first, and the release
 * is dropped if there is none; the tracks, disc number and track count then come from that medium
 * alone. Missing JSON members read as empty values, so gaps are filled by fallbacks instead of
 * failing the parse. Null is kept for answers of an unexpected shape, and an empty list means that
 * nothing fitting was found.
 */
#include "lookup/MusicBrainzAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lookup {
namespace {

// A credit's display text together with its artist IDs. They are passed on as one, so the IDs
// belong to the same credit as the text.
struct Credit {
    QString text;
    QStringList ids;
};

// An "artist-credit" list: each name followed by its join phrase ("Artist A", " feat. ", "Artist B").
Credit creditFrom(const QJsonValue& value)
{
    Credit credit;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject part = item.toObject();
        const QJsonObject artist = part.value(QLatin1String("artist")).toObject();
        // The name as credited here goes before the artist's own name, which is used only when the
        // credit has none. An artist without an ID still adds to the text, so there can be fewer
        // IDs than names.
        QString name = part.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            name = artist.value(QLatin1String("name")).toString();
        credit.text += name + part.value(QLatin1String("joinphrase")).toString();
        const QString id = artist.value(QLatin1String("id")).toString();
        if (!id.isEmpty())
            credit.ids << id;
    }
    return credit;
}

// Prefers the stated count and counts the listed tracks only when it is missing or not a number.
// With neither the result is 0, which discMedium never accepts as a match.
int trackCountOf(const QJsonObject& medium)
{
    const QJsonValue count = medium.value(QLatin1String("track-count"));
    if (count.isDouble())
        return count.toInt();
    return int(medium.value(QLatin1String("tracks")).toArray().size());
}

bool holdsDisc(const QJsonObject& medium, const QString& discId)
{
    // Without this check an empty ID would equal the empty text read from a disc entry that has no
    // "id", and the wrong medium would match.
    if (discId.isEmpty())
        return false;
    for (const QJsonValue& disc : medium.value(QLatin1String("discs")).toArray()) {
        if (disc.toObject().value(QLatin1String("id")).toString() == discId)
            return true;
    }
    return false;
}

// "CD", "Enhanced CD", "HDCD", "CD-R", "SHM-CD", "Copy Control CD", ...; a medium of no known
// format may be one too.
bool compactDiscFormat(const QJsonObject& medium)
{
    const QString format = medium.value(QLatin1String("format")).toString();
    return format.isEmpty() || format.contains(QLatin1String("CD"));
}

// The medium of `media` that is the disc: -1 when none is.
qsizetype discMedium(const QJsonArray& media, const DiscToc& toc)
{
    // The ID is looked for on every medium before any track count is compared. In a set of two CDs
    // with 12 tracks each, where the second holds the disc's ID, a single pass testing both would
    // stop at the first CD.
    for (qsizetype i = 0; i < media.size(); ++i) {
        if (holdsDisc(media.at(i).toObject(), toc.musicBrainzId))
            return i;
    }
    for (qsizetype i = 0; i < media.size(); ++i) {
        const QJsonObject medium = media.at(i).toObject();
        // The disc's count covers its audio session only. The test for more than 0 keeps a disc
        // without a MusicBrainz form from matching a medium that lists no tracks.
        if (trackCountOf(medium) == toc.trackCount() && toc.trackCount() > 0 && compactDiscFormat(medium))
            return i;
    }
    return -1;
}

// Fills a track from the most specific place that has the value: the title from the track, then
// its recording; the credit from the track, then its recording, then the release.
ReleaseTrack trackFrom(const QJsonObject& track, const Credit& releaseCredit)
{
    const QJsonObject recording = track.value(QLatin1String("recording")).toObject();
    ReleaseTrack out;
    out.title = track.value(QLatin1String("title")).toString();
    if (out.title.isEmpty())
        out.title = recording.value(QLatin1String("title")).toString();
    Credit credit = creditFrom(track.value(QLatin1String("artist-credit")));
    if (credit.text.isEmpty())
        credit = creditFrom(recording.value(QLatin1String("artist-credit")));
    // Text and IDs are replaced together, so a track never shows one credit's names with another's
    // IDs.
    if (credit.text.isEmpty())
        credit = releaseCredit;
    out.artist = credit.text;
    out.artistIds = credit.ids;
    out.recordingId = recording.value(QLatin1String("id")).toString();
    out.releaseTrackId = track.value(QLatin1String("id")).toString();
    // Only there when the lookup asked for ISRCs.
    const QJsonArray isrcs = recording.value(QLatin1String("isrcs")).toArray();
    if (!isrcs.isEmpty())
        out.isrc = isrcs.first().toString();
    return out;
}

// Null when no medium of the release fits the disc, which makes the caller leave the release out.
std::optional<Release> releaseFrom(const QJsonObject& object, const DiscToc& toc)
{
    const QJsonArray media = object.value(QLatin1String("media")).toArray();
    const qsizetype index = discMedium(media, toc);
    if (index < 0)
        return std::nullopt;
    const QJsonObject medium = media.at(index).toObject();

    Release release;
    release.source = ReleaseSource::MusicBrainz;
    release.releaseId = object.value(QLatin1String("id")).toString();
    release.title = object.value(QLatin1String("title")).toString();
    const Credit credit = creditFrom(object.value(QLatin1String("artist-credit")));
    release.artist = credit.text;
    release.artistIds = credit.ids;
    release.date = object.value(QLatin1String("date")).toString();
    release.country = object.value(QLatin1String("country")).toString();
    // Several labels or numbers are joined with "; ", as Picard writes them.
    QStringList labels;
    QStringList numbers;
    // Names and numbers are gathered separately and without repeats: one label with the numbers
    // "A1" and "A2" gives the label "X" and the catalogue number "A1; A2". The two texts therefore
    // do not pair up by position.
    for (const QJsonValue& item : object.value(QLatin1String("label-info")).toArray()) {
        const QJsonObject info = item.toObject();
        const QString name = info.value(QLatin1String("label")).toObject().value(QLatin1String("name")).toString();
        const QString number = info.value(QLatin1String("catalog-number")).toString();
        if (!name.isEmpty() && !labels.contains(name))
            labels << name;
        if (!number.isEmpty() && !numbers.contains(number))
            numbers << number;
    }
    release.label = labels.join(QStringLiteral("; "));
    release.catalogNumber = numbers.join(QStringLiteral("; "));
    const QJsonValue position = medium.value(QLatin1String("position"));
    // Without a stated position the place in the list serves: index 0 becomes disc 1.
    release.discNumber = position.isDouble() ? position.toInt() : int(index) + 1;
    // Counts the release's media of whatever format, not only the CDs.
    release.discTotal = int(media.size());
    for (const QJsonValue& track : medium.value(QLatin1String("tracks")).toArray())
        release.tracks.push_back(trackFrom(track.toObject(), credit));
    // The listed tracks decide when there are some, so that the count agrees with `tracks`;
    // otherwise the medium's stated count is used.
    release.trackCount = release.tracks.empty() ? trackCountOf(medium) : int(release.tracks.size());
    return release;
}

// A stub has no media, so disc number and total stay 0, and the ID fields stay empty. Its tracks
// fall back on the stub's artist when they name none.
Release stubFrom(const QJsonObject& object)
{
    Release release;
    release.source = ReleaseSource::MusicBrainzStub;
    release.title = object.value(QLatin1String("title")).toString();
    release.artist = object.value(QLatin1String("artist")).toString();
    for (const QJsonValue& item : object.value(QLatin1String("tracks")).toArray()) {
        const QJsonObject track = item.toObject();
        ReleaseTrack out;
        out.title = track.value(QLatin1String("title")).toString();
        out.artist = track.value(QLatin1String("artist")).toString();
        if (out.artist.isEmpty())
            out.artist = release.artist;
        release.tracks.push_back(out);
    }
    release.trackCount = int(release.tracks.size());
    return release;
}

} // namespace

std::optional<std::vector<Release>> parseMusicBrainzAnswer(const QByteArray& json, const DiscToc& toc)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON is not enough: an array at the top is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    std::vector<Release> releases;
    const QJsonValue list = root.value(QLatin1String("releases"));
    // An array settles the matter even if it is empty or no release in it fits: the result is then
    // an empty list, not null.
    if (list.isArray()) {
        for (const QJsonValue& item : list.toArray()) {
            if (auto release = releaseFrom(item.toObject(), toc))
                releases.push_back(std::move(*release));
        }
        return releases;
    }
    // A "releases" member of some other type is refused, while a missing or null one lets the
    // other two shapes be tried.
    if (!list.isUndefined() && !list.isNull())
        return std::nullopt;
    if (root.value(QLatin1String("tracks")).isArray()) {
        releases.push_back(stubFrom(root));
        return releases;
    }
    // The disc itself with no release (its ID and offsets): nothing known of it.
    if (root.contains(QLatin1String("offsets")) || root.contains(QLatin1String("sectors")))
        return releases;
    // An object with none of the known members, such as one holding just an error text, ends here.
    return std::nullopt;
}

} // namespace lookup
