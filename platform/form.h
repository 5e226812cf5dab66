// The main window: its canvas, its controls, the keyboard focus and the event handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/screen_rendering.h"
#include "platform/window_scale.h"

namespace velmor::platform {

class Application;
class EditBox;
class Timer;

enum class MouseButton { Left, Right, Middle };

struct ShiftState {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

class Form {
public:
    explicit Form(Application& app);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    std::string Caption;
    int Left = 0;
    int Top = 0;
    int ClientWidth = Canvas::kWidth;
    int ClientHeight = Canvas::kHeight;
    TColor Color = clBlack;
    // The window icon, 32 x 32 pixels; left empty, the backend shows its default.
    Bitmap Icon;

    platform::Canvas Canvas;
    // The screen's own rendering of what the canvas draws. A backend that shows the picture
    // larger than the client area sizes it to the picture on screen (ScreenRendering::Resize)
    // while DrawAtScreenResolution holds; it stays off otherwise.
    ScreenRendering Rendering{platform::Canvas::kWidth, platform::Canvas::kHeight};
    // Whether a larger screen shows the drawings made at its own pixels; false shows the
    // canvas's own pixels enlarged, plain blocks at whole factors.
    bool DrawAtScreenResolution = true;
    Application& App() { return app_; }

    // A strip of the window below the client area, for controls of the program's own that the
    // client area's picture leaves no room for. The program draws it on Strip, whose top
    // StripRows() rows are shown; presses there go to StripMouseDown and never to FormMouseDown.
    // With no rows the window is the client area alone.
    platform::Canvas Strip;
    // The strip's own rendering for the screen, at the width of Rendering and the height that
    // the strip's shown rows take below it; a backend has it keep only those rows
    // (ScreenRendering::KeepClientRows), so that it costs the strip's pixels, not a whole picture's.
    ScreenRendering StripRendering{platform::Canvas::kWidth, platform::Canvas::kHeight};
    // Asked when the window is made, after the form has been set up.
    virtual int StripRows() const { return 0; }
    // The height of the whole window: the client area and the strip below it.
    int WindowHeight() const { return ClientHeight + StripRows(); }
    // The whole window as it shows on screen, ClientWidth wide and WindowHeight high: the client
    // area as ComposeScreen makes it, then the strip.
    void ComposeWindow(std::vector<TColor>& window) const;

    // The handlers a form overrides. Each runs to its end before the next event is taken.
    virtual void FormCreate() {}
    virtual void FormPaint() {}
    virtual void FormKeyDown(std::uint16_t& /*key*/, ShiftState /*shift*/) {}
    virtual void FormKeyPress(char& /*key*/) {}
    virtual void FormKeyUp(std::uint16_t& /*key*/, ShiftState /*shift*/) {}
    virtual void FormMouseDown(MouseButton /*button*/, ShiftState /*shift*/, int /*x*/, int /*y*/) {}
    virtual void FormMouseUp(MouseButton /*button*/, ShiftState /*shift*/, int /*x*/, int /*y*/) {}
    // A press on the strip, (x, y) counted from the strip's top-left corner.
    virtual void StripMouseDown(MouseButton /*button*/, ShiftState /*shift*/, int /*x*/, int /*y*/) {}
    // Another window of this program became active. A one-window program never sees it from the
    // system; it is kept for completeness.
    virtual void FormDeactivate() {}
    // The whole program lost the keyboard focus to another program, or got it back.
    virtual void ApplicationDeactivated() {}
    virtual void ApplicationActivated() {}
    // Whether the form still waits for the answer of work it asked of another thread (which comes
    // through Application::PostFromAnyThread). A backend that hands such answers over only when
    // told to (the headless one) goes on handing them over while this holds.
    virtual bool AwaitingAnswers() const { return false; }

    // Child controls in tab order (the order they were added).
    void AddControl(EditBox& control);
    const std::vector<EditBox*>& Controls() const { return controls_; }

    // The control holding the keyboard focus, or nullptr when the window itself holds it.
    EditBox* FocusedControl() const { return focused_; }
    // Gives the focus to a control (it selects its text, as for focus that comes from the
    // keyboard), or to the window with nullptr.
    void SetFocus(EditBox* control);
    // Gives the focus to the first control in tab order that can take it, if any.
    void FocusFirstControl();

    // Puts what has been drawn on screen now, in the middle of a handler.
    void Flush();
    // Says that what has been drawn since the screen was last brought up to date is no picture
    // to show yet: it only clears the way for the drawing that follows (a moving thing's old
    // place painted over). The next Flush then leaves the screen as it is, and the flush after
    // it, or the end of the handler, shows both drawings together. What the canvas holds is
    // not affected.
    void HoldFrame() { frameHeld_ = true; }

    // The client area as it shows on screen: the canvas with the visible controls above it.
    std::vector<TColor> ComposeScreen() const;
    // The same, into a picture that is kept from frame to frame, so that a backend presenting
    // many frames does not get and clear fresh memory for each.
    void ComposeScreen(std::vector<TColor>& screen) const;
    // Where the visible controls stand on the client area, which the screen's own rendering
    // does not draw: a backend shows these parts of ComposeScreen over it.
    std::vector<PictureRect> VisibleControlBoxes() const;

    // Entry points for the backends. Each routes the event to the focused control or to the
    // form's handler, shows an error raised by the handler in the error box (ending that
    // handler, not the program), and then presents the frame.
    void DispatchCreate();
    void DispatchPaint();
    void DispatchKeyDown(std::uint16_t key, ShiftState shift);
    void DispatchChar(char ch);
    void DispatchKeyUp(std::uint16_t key, ShiftState shift);
    void DispatchPaste(const std::string& text);
    // clicks counts the presses of a double or triple click (1 for a single press).
    void DispatchMouseDown(MouseButton button, ShiftState shift, int x, int y, int clicks = 1);
    void DispatchMouseUp(MouseButton button, ShiftState shift, int x, int y);
    // The pointer moved. Only a control that took a press with the left button sees it (a drag
    // that selects text); the form has no handler for it.
    void DispatchMouseMove(int x, int y);
    // The program got the keyboard focus back. Only when another program's window had it in
    // the meantime does the first control take the focus again, as a window that is switched to
    // gives it; the closing of an error box of our own is no such switch.
    void DispatchActivate(bool afterAnotherProgram = true);
    void DispatchDeactivate();
    // Another window of this program became the active one: the window's own deactivation event.
    void DispatchFormDeactivate();
    // Runs any callable as a handler, with the same error handling and presenting.
    template <typename F>
    void DispatchHandler(F&& handler) {
        RunGuarded([&] { handler(); });
    }
    // Runs work that draws nothing (a save) with the same error handling, but puts nothing on
    // the display: the screen is as the last handler left it.
    void DispatchUndrawn(const std::function<void()>& work);

private:
    void RunGuarded(const std::function<void()>& handler, bool present = true);
    // Moves the focus and tells the controls that lose and gain it.
    void MoveFocus(EditBox* control, bool byMouse);

    Application& app_;
    std::vector<EditBox*> controls_;
    EditBox* focused_ = nullptr;
    EditBox* mouseCapture_ = nullptr;
    bool frameHeld_ = false;
};

}  // namespace velmor::platform
