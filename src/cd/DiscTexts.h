#pragma once
// DiscTexts: the artist, album and track titles of the disc in the drive, as the track panel shows
// them and the ripped files carry them. Three sources, the first that has a text wins: what the
// user typed, the release chosen from a lookup, the disc's own CD-TEXT.
//
// What the user typed and the release chosen are kept per disc (by its key, the MusicBrainz disc
// ID) for as long as the program runs: a disc taken out and put back shows them again.
// Plain object; user-interface thread.

#include "lookup/Release.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace cd {

// One source's texts; an empty text means the source does not know it.
struct DiscTextLayer {
    QString artist;
    QString album;
    std::vector<QString> trackTitles; // [n - 1]: disc track n
    std::vector<QString> trackArtists; // [n - 1]: disc track n
};

// The texts of one source for a release: its artist, title and each track's title and artist.
DiscTextLayer layerOf(const lookup::Release& release);

class DiscTexts {
public:
    // A disc is listed: `key` names it (empty when it cannot be named: nothing is remembered for it)
    // and `cdText` holds its CD-TEXT. The edits and the release remembered for `key` come back.
    void setDisc(const QString& key, DiscTextLayer cdText);
    // No disc: nothing is shown. What was remembered for the disc stays remembered.
    void clearDisc();
    const QString& discKey() const { return key_; }

    // The release chosen for the disc in the drive; nothing: the disc's own texts.
    void chooseRelease(std::optional<lookup::Release> release);
    const std::optional<lookup::Release>& release() const { return current_.release; }
    // A choice was made for this disc (a release or none), by the user or because only one was found.
    bool choiceMade() const { return current_.choiceMade; }
    // The release ID chosen earlier for this disc; empty when none.
    QString chosenReleaseId() const;

    // The chosen release's front cover; empty while it has none (or it has not come yet).
    void setCover(QByteArray image, QString mimeType);
    const QByteArray& coverImage() const { return current_.coverImage; }
    const QString& coverMimeType() const { return current_.coverMimeType; }

    // The user's texts; an empty text takes the edit back (the other sources show again).
    void editArtist(const QString& text);
    void editAlbum(const QString& text);
    void editTrackTitle(int track, const QString& text); // `track` 0-based

    QString artist() const;
    QString album() const;
    QString trackTitle(int track) const; // `track` 0-based; empty when no source has one
    QString trackArtist(int track) const; // the track's own artist, or the disc's

private:
    struct Remembered {
        DiscTextLayer edits;
        std::optional<lookup::Release> release;
        bool choiceMade = false;
        QByteArray coverImage;
        QString coverMimeType;
    };
    void remember();
    std::vector<const DiscTextLayer*> sources() const; // in the order they win

    QString key_;
    DiscTextLayer cdText_;
    DiscTextLayer releaseTexts_;
    Remembered current_;
    std::map<QString, Remembered> remembered_;
};

} // namespace cd
