#pragma once
// MusicBrainz's answer to a disc ID lookup (/ws/2/discid/<id>?toc=...&fmt=json), read into releases.
// Pure; any thread.
//
// The answer is one of three JSON objects:
// - the disc, with "releases" that hold it (each with "media", one of which has the disc in its
//   "discs");
// - for a disc ID MusicBrainz does not know, the releases whose medium matches the table of contents
//   ("releases", "release-count"), whose "discs" need not hold the disc;
// - a CD stub: "title", "artist" and "tracks" ({"title", "artist", "length"}) typed by a user, no IDs.

#include "lookup/DiscToc.h"
#include "lookup/Release.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace lookup {

// The releases in `json` for the disc `toc`. Of each release, the medium that is this disc: the one
// whose "discs" hold toc.musicBrainzId, otherwise the first CD medium with as many tracks as the
// disc; a release with no such medium is left out. A CD stub is one release of source
// MusicBrainzStub. Empty when the answer holds no release of the disc; null when it is not such an
// answer (not JSON, not an object, neither releases nor a stub).
std::optional<std::vector<Release>> parseMusicBrainzAnswer(const QByteArray& json, const DiscToc& toc);

} // namespace lookup
