// The parts of the message loop that every backend shares: posted events, timer ticks, the directory.
#include "platform/application.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/form.h"
#include "platform/timer.h"

namespace velmor::platform {

void Application::RegisterTimer(Timer* timer) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) {
        timers_.push_back(timer);
    }
}

void Application::UnregisterTimer(Timer* timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void Application::PostFromAnyThread(std::function<void()> event) {
    {
        std::lock_guard<std::mutex> lock(threadPostsMutex_);
        threadPosts_.push_back(std::move(event));
    }
    WakeLoop();
}

bool Application::TakeThreadPosts() {
    std::deque<std::function<void()>> taken;
    {
        std::lock_guard<std::mutex> lock(threadPostsMutex_);
        taken.swap(threadPosts_);
    }
    for (std::function<void()>& event : taken) {
        posted_.push_back({std::move(event), true});
    }
    return !taken.empty();
}

void Application::RunPosted(Form& form) {
    // An event may post further events; they run in the same pass, after those already waiting.
    while (!posted_.empty() && !terminated_) {
        PostedEvent event = std::move(posted_.front());
        posted_.pop_front();
        if (event.Draws) {
            form.DispatchHandler(event.Run);
        } else {
            form.DispatchUndrawn(event.Run);
        }
    }
}

void Application::FireDueTimers(Form& form, std::uint64_t now) {
    // One tick at a time, always the earliest: a tick's handler may enable, disable or re-time
    // any timer, so the next one is chosen only after it has returned. Among timers due at the
    // same moment the one registered first goes first.
    while (!terminated_) {
        Timer* next = nullptr;
        std::uint64_t nextDue = 0;
        for (Timer* timer : timers_) {
            std::optional<std::uint64_t> due = timer->NextDue();
            if (due && *due <= now && (next == nullptr || *due < nextDue)) {
                next = timer;
                nextDue = *due;
            }
        }
        if (next == nullptr) {
            return;
        }
        form.DispatchHandler([next] { next->Fire(); });
    }
}

std::string Application::CurrentDirectory() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

double Application::PreciseNowMs() const {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void Application::WaitUntilMs(double ms) {
    const double wait = ms - PreciseNowMs();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
}

double Application::DrawingTimeMs(const std::function<void()>& draw, int runs) {
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    };
    if (runs <= 0) {
        return 0.0;
    }
    draw();
    const double start = threadMs();
    for (int i = 0; i < runs; ++i) {
        draw();
    }
    return (threadMs() - start) / runs;
}

}  // namespace velmor::platform
