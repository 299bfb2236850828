#pragma once
// ReleaseLookup: looks up each disc the track list lists and puts what is found on the track panel.
// One release found is taken at once; several open "Choose a release" (never waited for); none,
// a failure or lookups switched off leave the disc's own texts, silently. A choice made for a disc
// is kept with its texts (DiscTexts) and not asked again when the disc comes back; lookUpAgain()
// asks anew. A disc taken out or replaced drops the answer still coming and closes the chooser.
// User-interface thread; nothing here waits for the network.

#include "cd/DiscTexts.h"
#include "cd/ReleaseChooser.h"
#include "platform/audio/AudioTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace lookup {
class DiscLookup;
struct LookupResult;
}

namespace cd {

class TrackList;

class ReleaseLookup : public QObject {
    Q_OBJECT
public:
    // All borrowed; they outlive this object. `window` is the chooser's parent.
    ReleaseLookup(TrackList& list, lookup::DiscLookup& lookups, QWidget* window);
    ~ReleaseLookup() override;

    // The track list's handler: a disc other than the last one is listed (`toc` and its key), or
    // none (nothing). The lookup starts from the event loop, never inside the rebuild.
    void discChanged(const std::optional<bass::CdToc>& toc, const QString& key);
    // Looks the disc in the drive up again; several releases open the chooser even when a choice
    // was made before.
    void lookUpAgain();

    // The chooser while it is open (for tests); null otherwise.
    ReleaseChooser* chooser() const { return chooser_; }

private:
    void start(bool askAgain);
    void answered(const lookup::LookupResult& result, const QString& key, bool askAgain);
    void take(std::optional<lookup::Release> release, const QString& key);
    void closeChooser();

    TrackList& list_;
    lookup::DiscLookup& lookups_;
    QWidget* window_;
    std::optional<bass::CdToc> toc_; // the disc listed, nothing while none is
    QString key_;
    std::uint64_t generation_ = 0; // a start queued for an older disc is not run
    QPointer<ReleaseChooser> chooser_;
};

} // namespace cd
