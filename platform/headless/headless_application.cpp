// The headless backend: events injected by calls, a clock that moves only when told to.
#include "platform/headless/headless_application.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/canvas.h"
#include "platform/text_codec.h"
#include "platform/timer.h"

namespace velmor::platform {

// The screen is black until the first frame.
HeadlessApplication::HeadlessApplication() : screen_(TakeClientAreaBuffer(clBlack)) {}

HeadlessApplication::~HeadlessApplication() { KeepClientAreaBuffer(std::move(screen_)); }

void HeadlessApplication::Run(Form& form) {
    form_ = &form;
    form.DispatchCreate();
    if (Terminated()) {
        return;
    }
    // Showing the window: it becomes active, its first control takes the focus, and the system
    // asks it to paint.
    form.FocusFirstControl();
    form.DispatchPaint();
    AfterEvent();
}

void HeadlessApplication::Present(const Form& form) {
    form.ComposeScreen(screen_);
    ++presents_;
}

void HeadlessApplication::ShowError(const std::string& text) { errors_.push_back(text); }

std::unique_ptr<MediaPlayer> HeadlessApplication::CreateMediaPlayer() {
    auto player = std::make_unique<HeadlessMediaPlayer>(*this);
    player_ = player.get();
    return player;
}

void HeadlessApplication::AddPlayer(HeadlessMediaPlayer* player) { players_.push_back(player); }

void HeadlessApplication::RemovePlayer(HeadlessMediaPlayer* player) {
    players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
    if (player_ == player) {
        player_ = nullptr;
    }
}

std::optional<char> HeadlessApplication::TypedCharacter(std::uint16_t vk, ShiftState shift) {
    if (shift.Alt) {
        return std::nullopt;
    }
    if (vk >= 'A' && vk <= 'Z') {
        if (shift.Ctrl) {
            return static_cast<char>(vk - 'A' + 1);
        }
        return static_cast<char>(shift.Shift ? vk : vk - 'A' + 'a');
    }
    if (shift.Ctrl) {
        return std::nullopt;
    }
    if (vk >= '0' && vk <= '9') {
        static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
        return shift.Shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk);
    }
    if (vk == 32) {
        return ' ';
    }
    return std::nullopt;
}

void HeadlessApplication::Key(std::uint16_t vk, ShiftState shift) {
    KeyDown(vk, shift);
    if (std::optional<char> ch = TypedCharacter(vk, shift); ch && Live()) {
        form_->DispatchChar(*ch);
        AfterEvent();
    }
    KeyUp(vk, shift);
}

void HeadlessApplication::KeyDown(std::uint16_t vk, ShiftState shift) {
    if (!Live()) {
        return;
    }
    form_->DispatchKeyDown(vk, shift);
    AfterEvent();
}

void HeadlessApplication::KeyUp(std::uint16_t vk, ShiftState shift) {
    if (!Live()) {
        return;
    }
    form_->DispatchKeyUp(vk, shift);
    AfterEvent();
}

void HeadlessApplication::Type(const std::string& utf8) {
    // Each character is an event of its own, so that whatever it sets off is handled before
    // the next one arrives, as with a person typing.
    for (char32_t ch : DecodeUtf8(utf8)) {
        if (!Live()) {
            return;
        }
        std::optional<unsigned char> byte = UnicodeToCp1251(ch);
        if (!byte) {
            continue;
        }
        form_->DispatchChar(static_cast<char>(*byte));
        AfterEvent();
    }
}

void HeadlessApplication::Paste(const std::string& utf8) {
    if (!Live()) {
        return;
    }
    // The box holds Windows-1251 text; what the code page cannot hold is left out.
    form_->DispatchPaste(Utf8ToCp1251(utf8));
    AfterEvent();
}

void HeadlessApplication::Press(int x, int y, MouseButton button, ShiftState shift) {
    if (!Live()) {
        return;
    }
    const bool repeated = lastPress_.Clicks > 0 && lastPress_.Button == button &&
                          now_ - lastPress_.AtMs <= kDoubleClickMs &&
                          std::llabs(static_cast<long long>(x) - lastPress_.X) <= kDoubleClickDistance &&
                          std::llabs(static_cast<long long>(y) - lastPress_.Y) <= kDoubleClickDistance;
    lastPress_ = LastPress{button, x, y, now_, repeated ? lastPress_.Clicks + 1 : 1};
    form_->DispatchMouseDown(button, shift, x, y, lastPress_.Clicks);
    AfterEvent();
}

void HeadlessApplication::Move(int x, int y) {
    if (!Live()) {
        return;
    }
    form_->DispatchMouseMove(x, y);
    AfterEvent();
}

void HeadlessApplication::Release(int x, int y, MouseButton button, ShiftState shift) {
    if (!Live()) {
        return;
    }
    form_->DispatchMouseUp(button, shift, x, y);
    AfterEvent();
}

void HeadlessApplication::Click(int x, int y, MouseButton button, ShiftState shift) {
    Press(x, y, button, shift);
    Release(x, y, button, shift);
}

void HeadlessApplication::Paint() {
    if (!Live()) {
        return;
    }
    form_->DispatchPaint();
    AfterEvent();
}

void HeadlessApplication::Activate() {
    if (!Live()) {
        return;
    }
    form_->DispatchActivate();
    AfterEvent();
}

void HeadlessApplication::Deactivate() {
    if (!Live()) {
        return;
    }
    form_->DispatchDeactivate();
    AfterEvent();
}

void HeadlessApplication::DeactivateWindow() {
    if (!Live()) {
        return;
    }
    form_->DispatchFormDeactivate();
    AfterEvent();
}

void HeadlessApplication::Close() {
    // The window has no close handler of its own: closing it ends the program.
    if (!Live()) {
        return;
    }
    Terminate();
}

void HeadlessApplication::Wait(std::uint64_t milliseconds) {
    if (!Live()) {
        return;
    }
    AdvanceTo(now_ + milliseconds);
}

void HeadlessApplication::WakeLoop() {
    // Taking the lock first means a waiter that has just found the queue empty is already waiting
    // when it is told.
    std::lock_guard<std::mutex> lock(threadPostsMutex_);
    threadPosted_.notify_all();
}

bool HeadlessApplication::DeliverThreadPosts(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool any = false;
    do {
        {
            std::unique_lock<std::mutex> lock(threadPostsMutex_);
            threadPosted_.wait_until(lock, deadline, [this] { return !threadPosts_.empty(); });
        }
        if (!TakeThreadPosts()) {
            break;
        }
        any = true;
        AfterEvent();
    } while (Live() && form_->AwaitingAnswers() && std::chrono::steady_clock::now() < deadline);
    return any;
}

void HeadlessApplication::AfterEvent() {
    if (!Live()) {
        return;
    }
    AdvanceTo(now_);
}

void HeadlessApplication::AdvanceTo(std::uint64_t target) {
    RunPosted(*form_);
    while (Live()) {
        // The earliest moment at which anything falls due, if it is within reach.
        std::optional<std::uint64_t> next;
        auto consider = [&next](std::optional<std::uint64_t> due) {
            if (due && (!next || *due < *next)) {
                next = due;
            }
        };
        for (Timer* timer : Timers()) {
            consider(timer->NextDue());
        }
        for (HeadlessMediaPlayer* player : players_) {
            consider(player->NextDue());
        }
        if (!next || *next > target) {
            break;
        }
        now_ = std::max(now_, *next);
        // At one moment the timers tick first, then the music that ends then is reported.
        FireDueTimers(*form_, now_);
        RunPosted(*form_);
        for (HeadlessMediaPlayer* player : std::vector<HeadlessMediaPlayer*>(players_)) {
            player->EndDuePlayback(now_);
        }
        RunPosted(*form_);
    }
    if (!Terminated()) {
        now_ = std::max(now_, target);
    }
}

double HeadlessApplication::DrawingTimeMs(const std::function<void()>& draw, int runs) {
    return drawingTimeMs_ ? *drawingTimeMs_ : Application::DrawingTimeMs(draw, runs);
}

double HeadlessApplication::PresentTimeMs(const Form& /*form*/) { return presentTimeMs_; }

}  // namespace velmor::platform
