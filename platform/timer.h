// A timer that ticks every Interval milliseconds while enabled; ticks arrive between handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace velmor::platform {

class Application;

class Timer {
public:
    explicit Timer(Application& app);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return enabled_; }
    // Enabling starts a fresh interval from the application's clock; disabling drops any tick
    // that has not been delivered yet.
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);

    std::function<void()> OnTimer;

    // For the application's loop: when the next tick falls due, and delivering it.
    std::optional<std::uint64_t> NextDue() const;
    void Fire();

private:
    Application& app_;
    bool enabled_ = false;
    int interval_ = 1000;
    std::uint64_t due_ = 0;
};

}  // namespace velmor::platform
