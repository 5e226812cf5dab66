// The real-window backend: an SDL2 window showing the form, its input, and music through SDL2_mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"

struct SDL_Window;
union SDL_Event;

namespace velmor::platform {

class SdlMediaPlayer;

class SdlApplication : public Application {
public:
    // Starts SDL's video and event subsystems; raises Error with SDL's message when it cannot.
    // `scale` enlarges the window by that whole factor (1 to 4); without it the environment
    // variable VELMOR_SCALE decides, and without that the largest factor that fits the display.
    explicit SdlApplication(std::optional<int> scale = std::nullopt);
    ~SdlApplication() override;
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;

    // Creates the window (hidden while FormCreate runs), shows it and handles events until the
    // program ends.
    void Run(Form& form) override;

    std::uint64_t NowMs() const override;
    void Present(const Form& form) override;
    void ShowError(const std::string& text) override;
    std::unique_ptr<MediaPlayer> CreateMediaPlayer() override;
    double PresentTimeMs(const Form& form) override;
    // The system clipboard.
    std::string ClipboardText() const override;
    void SetClipboardText(const std::string& utf8) override;

    // The factor the window is enlarged by; known once the window exists.
    int Scale() const { return scale_; }

    // Handles events for the form for a while without a window, as the loop does; for tests
    // of what arrives through the event queue (the player's reports).
    void RunFor(Form& form, std::uint64_t milliseconds);

    // Players register themselves so that the loop can hand them the mixer's reports.
    void AddPlayer(SdlMediaPlayer* player);
    void RemovePlayer(SdlMediaPlayer* player);

private:
    void CreateWindow(const Form& form);
    // The scale asked for, or else the largest that fits the display the window opens on.
    int ChooseScale(const Form& form) const;
    void ApplyWindowSettings(const Form& form);
    // Whether a client point is on screen, for the canvas's pixel reads.
    bool PointOnScreen(int x, int y) const;
    // Handles events until the program ends or, when given, the clock reaches `until`.
    void Loop(Form& form, std::optional<std::uint64_t> until);
    void HandleEvent(Form& form, const SDL_Event& event);
    void HandleKeyDown(Form& form, const SDL_Event& event);
    void HandleTextInput(Form& form, const char* utf8);

    Form* form_ = nullptr;
    std::string caption_;
    bool shown_ = false;
    SDL_Window* window_ = nullptr;
    std::optional<int> requestedScale_;
    int scale_ = 1;
    std::vector<SdlMediaPlayer*> players_;
    // An error box of ours took the keyboard focus from the window; the loss is still to come.
    bool ownBoxTookFocus_ = false;
    // The window lost the focus to an error box of ours, not to another program.
    bool focusWithOwnBox_ = false;
};

// Reports an error from before any window exists: on the standard error stream and, where a
// display can be reached, in a message box, for a program started from a desktop menu has no
// terminal to read it in.
void ShowStartupError(const std::string& title, const std::string& text);
// Tells the player something before the window opens, the same two ways, as information.
void ShowStartupNotice(const std::string& title, const std::string& text);

}  // namespace velmor::platform
