#include "platform/movie/FramePacing.h"

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QTimerEvent>

namespace platform {
namespace {

// Advances the running animations every kAnimationFrameMs while any runs; idle otherwise (Qt
// starts and stops the driver as animations come and go, so nothing ticks at rest).
class PacedAnimationDriver final : public QAnimationDriver {
public:
    PacedAnimationDriver() = default;

protected:
    void start() override
    {
        QAnimationDriver::start();
        timer_.start(kAnimationFrameMs, Qt::PreciseTimer, this);
    }
    void stop() override
    {
        timer_.stop();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == timer_.timerId())
            advance();
        else
            QAnimationDriver::timerEvent(event);
    }

private:
    QBasicTimer timer_;
};

// Installed while any AnimationFramePacing lives. Removed before the application object goes:
// removing a running driver starts Qt's own timer, which needs the thread's event loop.
PacedAnimationDriver* installedDriver = nullptr;
int pacingUsers = 0;

} // namespace

AnimationFramePacing::AnimationFramePacing()
{
    if (pacingUsers++ == 0) {
        installedDriver = new PacedAnimationDriver;
        installedDriver->install();
    }
}

AnimationFramePacing::~AnimationFramePacing()
{
    if (--pacingUsers == 0) {
        delete installedDriver; // uninstalls it
        installedDriver = nullptr;
    }
}

} // namespace platform
