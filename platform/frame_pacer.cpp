// The even pace of an animation's pictures.
#include "platform/frame_pacer.h"

#include <algorithm>

namespace velmor::platform {

void FramePacer::Begin(int pictures, int pauses) {
    *this = FramePacer{};
    running_ = true;
    pictures_ = std::max(1, pictures);
    pauses_ = std::max(1, pauses);
}

void FramePacer::End() { running_ = false; }

void FramePacer::PauseBegins(double now) {
    if (!running_) return;
    if (pausesBegun_ == 0) firstPause_ = now;
    ++pausesBegun_;
    recent_.push_back(now);
    if (static_cast<int>(recent_.size()) > pauses_ + 1) recent_.pop_front();
}

double FramePacer::PauseMs(double now) const {
    if (pausesBegun_ == 0) return 0.0;
    // While only one pause has begun, the time since is as long as it took so far; later, the
    // pauses begun in the last round tell their average, the drawing between them included.
    if (pausesBegun_ == 1) return std::max(0.0, now - firstPause_);
    return (recent_.back() - recent_.front()) / static_cast<double>(recent_.size() - 1);
}

double FramePacer::Due(double now) const {
    if (!running_) return now;
    const double pause = PauseMs(now);
    if (!shownAny_) return now + pause;
    const double interval = pause * pauses_ / pictures_;
    return std::max(now, lastShown_ + interval);
}

void FramePacer::Shown(double now) {
    if (!running_) return;
    shownAny_ = true;
    lastShown_ = now;
}

}  // namespace velmor::platform
