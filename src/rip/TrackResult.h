#pragma once
#include <QString>

namespace rip {
// How the extraction of one track ended.
struct TrackResult {
    bool completed = false; // the whole track is in its file
    QString errorLog; // the log a failure line was written to, empty when none
};
}
