// The headless backend: the same form on a virtual clock, with injected events and a silent player.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/headless/headless_media_player.h"

namespace velmor::platform {

class HeadlessApplication : public Application {
public:
    HeadlessApplication();
    ~HeadlessApplication() override;

    // Creates the form (FormCreate), shows it (the first control takes the focus, the window is
    // active) and paints it once. Returns at once: events are injected by the methods below.
    void Run(Form& form) override;

    std::uint64_t NowMs() const override { return now_; }
    void Present(const Form& form) override;
    void ShowError(const std::string& text) override;
    std::unique_ptr<MediaPlayer> CreateMediaPlayer() override;
    // On the virtual clock drawing costs nothing unless a test or a benchmark says what it costs:
    // a fixed time for every drawing measured, or (none) the real processor time as the real
    // window measures it. Presenting costs the time set, 0 at first.
    double DrawingTimeMs(const std::function<void()>& draw, int runs) override;
    double PresentTimeMs(const Form& form) override;
    void SetDrawingTimeMs(std::optional<double> ms) { drawingTimeMs_ = ms; }
    void SetPresentTimeMs(double ms) { presentTimeMs_ = ms; }

    // What the error boxes have shown, in order.
    const std::vector<std::string>& Errors() const { return errors_; }
    // How many frames have been put on screen.
    int PresentCount() const { return presents_; }
    // The last frame put on screen (canvas with the controls above it).
    const std::vector<TColor>& Screen() const { return screen_; }

    // Injected input. Each is handled like the real window's event, then posted events run.
    // Virtual-key codes; `Key` is key-down, the character it types (letters, digits, Space), key-up.
    void Key(std::uint16_t vk, ShiftState shift = {});
    void KeyDown(std::uint16_t vk, ShiftState shift = {});
    void KeyUp(std::uint16_t vk, ShiftState shift = {});
    // Typed text, UTF-8, character by character; characters Windows-1251 cannot hold are refused.
    void Type(const std::string& utf8);
    // Text that reaches the focused box without being typed.
    void Paste(const std::string& utf8);
    // A press that follows a press of the same button at nearly the same place within
    // kDoubleClickMs of the virtual clock counts as the second (third, ...) of a multiple click.
    void Press(int x, int y, MouseButton button, ShiftState shift = {});
    void Release(int x, int y, MouseButton button, ShiftState shift = {});
    void Click(int x, int y, MouseButton button, ShiftState shift = {});
    // The pointer moved to (x, y), with whatever buttons are held.
    void Move(int x, int y);
    void Paint();
    void Activate();
    void Deactivate();
    // Another window of this program becomes the active one. The game has no other window, so
    // only scripts and tests raise this.
    void DeactivateWindow();
    // The window closed through the system: the program ends.
    void Close();
    // Advances the virtual clock; timer ticks and ends of playback fall due in order.
    void Wait(std::uint64_t milliseconds);

    // Delivers what other threads have posted (PostFromAnyThread): waits, in real time and at most
    // `patience`, until at least one such event is there, then runs every one there is and what
    // falls due with them, without moving the virtual clock. Returns whether any came. Such events
    // run only here, so that a script or a test sees them at one chosen moment, never between two
    // of its other steps.
    // After the first ones, more are handed over as they come for as long as the form still
    // awaits answers (Form::AwaitingAnswers), all within `patience`.
    bool DeliverThreadPosts(std::chrono::milliseconds patience);

    // How close in time and place two presses must be to make a double click.
    static constexpr std::uint64_t kDoubleClickMs = 500;
    static constexpr int kDoubleClickDistance = 4;

    // The player made by CreateMediaPlayer, if any, for inspection.
    MediaPlayer* Player() const { return player_; }

    // The character a key types on a US keyboard with the given modifiers, as the real window's
    // text input would deliver it: letters, digits (and their shifted symbols), Space, and the
    // control characters of Ctrl with a letter. Other keys type nothing.
    static std::optional<char> TypedCharacter(std::uint16_t vk, ShiftState shift);

    // Players register themselves so that their ends of playback fall due on the virtual clock.
    void AddPlayer(HeadlessMediaPlayer* player);
    void RemovePlayer(HeadlessMediaPlayer* player);

protected:
    void WakeLoop() override;

private:
    // Runs the posted events and everything due up to the current time.
    void AfterEvent();
    // Moves the clock to `target`, stopping at every tick and end of playback on the way.
    void AdvanceTo(std::uint64_t target);
    // The form is there and the program has not ended.
    bool Live() const { return form_ != nullptr && !Terminated(); }

    Form* form_ = nullptr;
    std::uint64_t now_ = 0;
    std::optional<double> drawingTimeMs_ = 0.0;
    double presentTimeMs_ = 0.0;
    std::vector<std::string> errors_;
    int presents_ = 0;
    std::vector<TColor> screen_;
    MediaPlayer* player_ = nullptr;
    std::vector<HeadlessMediaPlayer*> players_;
    // Told, under the queue's lock, when another thread has posted.
    std::condition_variable threadPosted_;
    // The last press, for counting multiple clicks.
    struct LastPress {
        MouseButton Button = MouseButton::Left;
        int X = 0;
        int Y = 0;
        std::uint64_t AtMs = 0;
        int Clicks = 0;
    } lastPress_;
};

}  // namespace velmor::platform
