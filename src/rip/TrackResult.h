#pragma once
#include <QString>

namespace rip {
// How the extraction of one track ended.
struct TrackResult {
    bool completed = false; // the whole track is in its file
    QString errorLog; // the log a failure line was written to, empty when none
    bool cancelled = false; // cut short by Stop
    QString reason; // not completed nor cancelled: why, as the user was told (one line)
};
}
