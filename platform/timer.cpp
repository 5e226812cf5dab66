// A timer whose ticks are computed from the application's clock and delivered by its loop.
#include "platform/timer.h"

#include "platform/application.h"

namespace velmor::platform {

Timer::Timer(Application& app) : app_(app) { app_.RegisterTimer(this); }

Timer::~Timer() { app_.UnregisterTimer(this); }

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled_) {
        due_ = app_.NowMs() + static_cast<std::uint64_t>(interval_ > 0 ? interval_ : 0);
    }
}

void Timer::SetInterval(int milliseconds) {
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    // A new interval takes effect at once, counted from now, as when the timer is re-created.
    if (enabled_) {
        due_ = app_.NowMs() + static_cast<std::uint64_t>(interval_ > 0 ? interval_ : 0);
    }
}

std::optional<std::uint64_t> Timer::NextDue() const {
    // A timer without a positive interval never ticks.
    if (!enabled_ || interval_ <= 0) {
        return std::nullopt;
    }
    return due_;
}

void Timer::Fire() {
    if (!enabled_ || interval_ <= 0) {
        return;
    }
    // The next tick is fixed before the handler runs, so that the handler may disable or re-time
    // the timer. A loop that fell behind by more than one interval does not deliver a burst of
    // ticks to catch up; it goes on one interval from now.
    const std::uint64_t interval = static_cast<std::uint64_t>(interval_);
    const std::uint64_t now = app_.NowMs();
    due_ += interval;
    if (due_ <= now) {
        due_ = now + interval;
    }
    if (OnTimer) {
        OnTimer();
    }
}

}  // namespace velmor::platform
