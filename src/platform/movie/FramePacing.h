#pragma once
// Frame pacing of the user-interface thread's animations: the face's transitions and timers (and
// the widgets' own animations) advance at most 30 times a second instead of Qt's 60. The face is
// drawn by the software renderer where no graphics card helps, so each frame costs processor time.

namespace platform {

// The interval between two animation steps (ms): 30 frames a second at most.
inline constexpr int kAnimationFrameMs = 34;

// The pacing holds while at least one object of this class lives (each movie control owns one);
// when the last one goes, Qt's own pacing is back. User-interface thread only, while the
// application object exists.
class AnimationFramePacing {
public:
    AnimationFramePacing();
    ~AnimationFramePacing();
    AnimationFramePacing(const AnimationFramePacing&) = delete;
    AnimationFramePacing& operator=(const AnimationFramePacing&) = delete;
};

} // namespace platform
