// The real-window backend: an SDL2 window showing the form, its input, and music through SDL2_mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/picture_scaler.h"
#include "platform/window_scale.h"

struct SDL_Window;
union SDL_Event;
struct SDL_Rect;

namespace velmor::platform {

class SdlMediaPlayer;

class SdlApplication : public Application {
public:
    // Starts SDL's video and event subsystems; raises Error with SDL's message when it cannot.
    // `scale` is the factor the window opens at (kMinWindowScale to kMaxWindowScale); without it
    // the environment variable VELMOR_SCALE decides, and without that the display (see
    // FittingWindowScale). The player may resize and maximise the window; the picture always
    // fills it, its shape kept.
    explicit SdlApplication(std::optional<double> scale = std::nullopt);
    ~SdlApplication() override;
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;

    // Creates the window (hidden while FormCreate runs), shows it and handles events until the
    // program ends.
    void Run(Form& form) override;

    std::uint64_t NowMs() const override;
    void Present(const Form& form) override;
    bool ShowsPreparedFrames() const override { return true; }
    void PrepareFrame(const Form& form) override;
    void ShowPreparedFrame() override;
    void ShowError(const std::string& text) override;
    std::unique_ptr<MediaPlayer> CreateMediaPlayer() override;
    double PresentTimeMs(const Form& form) override;
    // The system clipboard.
    std::string ClipboardText() const override;
    void SetClipboardText(const std::string& utf8) override;

    // Handles events for the form for a while without a window, as the loop does; for tests
    // of what arrives through the event queue (the player's reports).
    void RunFor(Form& form, std::uint64_t milliseconds);

    // Players register themselves so that the loop can hand them the mixer's reports.
    void AddPlayer(SdlMediaPlayer* player);
    void RemovePlayer(SdlMediaPlayer* player);

protected:
    // Wakes the loop with an event of our own kind; SDL's queue takes events from any thread.
    void WakeLoop() override;

private:
    void CreateWindow(const Form& form);
    struct Point {
        int X = 0;
        int Y = 0;
    };
    // The factor asked for, or else the one that suits the display the window opens on.
    double ChooseScale(const Form& form) const;
    // Where the window opens: the form's place, moved into the display's usable area as far as
    // the window's size requires.
    Point OpeningPosition(const Form& form) const;
    // Where the form's picture stands in the window as it is now.
    PictureRect Picture() const;
    // A pointer position on the window as a position on the form's picture.
    Point WindowToForm(int x, int y) const;
    void ApplyWindowSettings(const Form& form);
    // Sizes the form's own renderings for the screen to the picture in the window as it is now.
    void SizeScreenRendering(Form& form);
    // How many of the picture's rows on screen the client area takes, the strip the rest.
    int ClientRowsOn(const PictureRect& picture) const;
    // Says once on the standard error stream when the window came out of another size than the
    // factor asked for.
    void ReportGivenSize();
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
    std::optional<double> requestedScale_;
    // The window's size in pixels at the factor chosen, before the player resizes it.
    Size openingSize_;
    // The height of the picture the window shows: the form's client area and its strip.
    int pictureHeight_ = Canvas::kHeight;
    // What Present keeps from frame to frame: the form's screen, the same in the window's pixel
    // format, and the enlargement's tables.
    std::vector<TColor> screen_;
    std::vector<std::uint32_t> converted_;
    PictureScaler scaler_;
    // What the window's surface holds from the last frame: the surface, its size and where the
    // picture stood on it. The next frame copies in only what changed while these stay.
    struct Kept {
        const void* Surface = nullptr;
        const void* Pixels = nullptr;
        int Width = 0;
        int Height = 0;
        int Left = 0;
        int Top = 0;
        int PictureWidth = 0;
        int PictureHeight = 0;
        bool operator==(const Kept&) const = default;
    };
    Kept kept_;
    // The next frame is copied in whole: the first, and any after the display server lost what
    // the window showed.
    bool wholeNext_ = true;
    // The controls' boxes of the last frame, which the rendering covers again once they go.
    std::vector<PictureRect> shownControls_;
    // A frame is in the surface and not yet handed to the server; the parts of the window it
    // changed (none: the whole window).
    bool prepared_ = false;
    std::vector<SDL_Rect> preparedRects_;
    // The first repaint has been asked for; later exposures soon after a change of size only
    // show the picture again at the new size.
    bool painted_ = false;
    bool sizeReported_ = false;
    std::optional<std::uint64_t> sizeChangedAt_;
    std::vector<SdlMediaPlayer*> players_;
    // The kind of event that only wakes the loop for what other threads have posted.
    std::uint32_t wakeEventType_ = 0;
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
