#pragma once
// gnudb's answers over HTTP (the CDDB protocol, level 6: UTF-8 text), read. Pure; any thread.
//
// A query ("cddb query") answers with a status line: "200 <category> <discid> <Artist / Title>" for
// one exact match; "210 ..." (exact) or "211 ..." (inexact) followed by one line
// "<category> <discid> <Artist / Title>" per match up to a line "."; "202 ..." when nothing
// matches; other codes are errors (403 the entry is corrupt, 409 no handshake, 5xx server errors).
// A read ("cddb read") answers "210 <category> <discid> ..." followed by the xmcd entry up to ".":
// "#" comment lines and KEY=value lines, a long value continued on further lines of the same key.

#include "lookup/Release.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lookup {

struct GnudbMatch {
    QString category; // "rock", "misc", ...: one of freedb's eleven
    QString discId; // 8 hexadecimal digits: the entry's ID, which may differ from the disc's
    QString title; // "Artist / Title"
    bool exact = true;
    friend bool operator==(const GnudbMatch&, const GnudbMatch&) = default;
};

// The matches of a query answer: one for 200, the list for 210 and 211, none for 202. Null for any
// other answer; `why` (when given) then says what it was ("gnudb error 403 ...", "not a CDDB answer").
std::optional<std::vector<GnudbMatch>> parseGnudbQuery(const QByteArray& answer, QString* why = nullptr);

// The release in a read answer (status 210 and an xmcd entry). Null for any other answer; `why` as
// above.
std::optional<Release> parseGnudbRead(const QByteArray& answer, QString* why = nullptr);

// The release in the lines of an xmcd entry: DTITLE "Artist / Title" (without " / " the artist and
// the title are the same text), DYEAR, DGENRE, TTITLEn. Lines of the same key are joined, then the
// escapes \n, \t and \\ decoded. On a various-artists disc (artist "Various", "Various Artists",
// "VA" ...) a track title "Artist / Title" gives the track's artist; otherwise every track has the
// disc's artist. Source Gnudb.
Release releaseFromXmcd(const QStringList& lines);

} // namespace lookup
