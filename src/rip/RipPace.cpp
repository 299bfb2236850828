#include "rip/RipPace.h"

#include <algorithm>
#include <cmath>

namespace rip {

RipPace::RipPace(std::int64_t jobBytes, int readsPerTrack)
    : jobWork_(std::max<std::int64_t>(jobBytes, 0) * std::max(readsPerTrack, 1))
    , readsPerTrack_(std::max(readsPerTrack, 1))
{
}

void RipPace::startTrack(std::int64_t trackBytes)
{
    if (inTrack_)
        doneWork_ += trackBytes_ * readsPerTrack_;
    inTrack_ = true;
    trackBytes_ = std::max<std::int64_t>(trackBytes, 0);
    trackRead_ = 0;
    lastPosition_ = 0;
}

void RipPace::sample(std::int64_t nowMs, std::optional<std::int64_t> position)
{
    if (position && inTrack_) {
        const std::int64_t at = std::clamp<std::int64_t>(*position, 0, trackBytes_);
        if (at < lastPosition_)
            lastPosition_ = 0; // a further read from the track's start
        read_ += at - lastPosition_;
        trackRead_ += at - lastPosition_;
        lastPosition_ = at;
        if (!firstReadMs_)
            firstReadMs_ = nowMs;
    }
    if (!firstReadMs_)
        return; // nothing read yet: the speed starts with the first read
    points_.push_back({nowMs, read_});
    // Keep one point at or before the window's start to measure from.
    while (points_.size() >= 2 && points_[1].ms <= nowMs - kWindowMs)
        points_.pop_front();
}

std::optional<double> RipPace::speed(std::int64_t nowMs) const
{
    if (!firstReadMs_ || nowMs - *firstReadMs_ < kFirstSpeedMs || points_.empty())
        return std::nullopt;
    // The latest point at or before the window's start; the first one while the window is young.
    Point from = points_.front();
    for (const Point& point : points_) {
        if (point.ms > nowMs - kWindowMs)
            break;
        from = point;
    }
    const std::int64_t span = nowMs - from.ms;
    if (span <= 0)
        return std::nullopt;
    // Bytes read up to the last sample; time up to now, so that a drive that stops answering shows
    // a falling speed even when no sample comes.
    return double(read_ - from.read) * 1000.0 / double(span) / double(kBytesPerSecond);
}

std::optional<std::int64_t> RipPace::secondsLeft(std::int64_t nowMs) const
{
    const std::optional<double> now = speed(nowMs);
    if (!now || *now <= 0.0)
        return std::nullopt;
    const std::int64_t trackWork = std::min(trackRead_, trackBytes_ * readsPerTrack_);
    const std::int64_t left = std::max<std::int64_t>(jobWork_ - doneWork_ - trackWork, 0);
    return std::int64_t(std::ceil(double(left) / (*now * double(kBytesPerSecond))));
}

QString speedText(double speed)
{
    return QString::number(speed, 'f', 1) + QLatin1Char('x');
}

QString timeLeftText(std::int64_t seconds)
{
    const std::int64_t whole = std::max<std::int64_t>(seconds, 0);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace rip
