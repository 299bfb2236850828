#include "app/FaceStatus.h"

#include "cd/TrackList.h"
#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"

#include <QCheckBox>

namespace app {

FaceStatus::FaceStatus(const shared::AppState& state, const cd::TrackList& tracks, const QCheckBox& doorOpenBox,
                       platform::MovieControl& movie)
    : state_(state)
    , tracks_(tracks)
    , doorOpenBox_(doorOpenBox)
    , movie_(movie)
{
}

QString FaceStatus::discTitle(const QString& artist, const QString& album)
{
    const QString a = artist.trimmed();
    const QString b = album.trimmed();
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    return a + QStringLiteral(" \u2013 ") + b;
}

QString FaceStatus::playState() const
{
    if (state_.Ripping)
        return QStringLiteral("ripping");
    if (doorOpenBox_.checkState() == Qt::Checked)
        return QStringLiteral("trayOpen");
    if (tracks_.rowCount() == 0)
        return tracks_.discPresent() ? QStringLiteral("noTracks") : QStringLiteral("noDisc");
    switch (bass::BASS_ChannelIsActive(state_.PlaybackChannel)) {
    case bass::kActivePlaying: return QStringLiteral("playing");
    case bass::kActivePaused: return QStringLiteral("paused");
    default: return QStringLiteral("stopped");
    }
}

void FaceStatus::update()
{
    const QString state = playState();
    if (state != sentState_) {
        sentState_ = state;
        movie_.SetVariable(QStringLiteral("_root.PlayState"), state);
    }
    const bool listed = tracks_.discPresent() && doorOpenBox_.checkState() != Qt::Checked;
    const QString title = listed ? discTitle(tracks_.texts().artist(), tracks_.texts().album()) : QString();
    if (!titleSent_ || title != sentTitle_) {
        titleSent_ = true;
        sentTitle_ = title;
        movie_.SetVariable(QStringLiteral("_root.DiscTitle"), title);
    }
}

} // namespace app
