#pragma once
// While an extractor reads its decoding stream, Stop must end a read that waits for the drive,
// however long the drive takes and even when it never answers. The library runs its wait hook
// while a read waits; this one pumps window events, as the program's own hook does, and once Stop
// has been confirmed (state.CancelRequested) it stops the stream: the waiting read then fails at
// once, the drive's read is abandoned to the library's reader thread, and the extractor finishes
// its file short as after any Stop. The program's hook is back when this goes. User-interface
// thread; one at a time.

#include "shared/AppState.h"

namespace rip {

class CancelDuringReads {
public:
    explicit CancelDuringReads(shared::AppState& state);
    ~CancelDuringReads();
    CancelDuringReads(const CancelDuringReads&) = delete;
    CancelDuringReads& operator=(const CancelDuringReads&) = delete;

    // True once Stop has stopped the stream during a wait: a read that failed was cut short by the
    // user, it is no error.
    bool stoppedStream() const { return stopped_; }

private:
    shared::AppState& state_;
    bool stopped_ = false;
};

} // namespace rip
