// The main window's side of every event: routing to the focused control or the form, the error box,
// and presenting the frame after each handler.
#include "platform/form.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/application.h"
#include "platform/edit_box.h"
#include "platform/raster.h"

namespace velmor::platform {

Form::Form(Application& app) : app_(app) {
    Canvas.ShowOn(&Rendering);
    Strip.ShowOn(&StripRendering);
}

Form::~Form() = default;

void Form::AddControl(EditBox& control) {
    if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end()) {
        controls_.push_back(&control);
    }
}

void Form::SetFocus(EditBox* control) {
    if (control && !control->CanFocus()) return;
    MoveFocus(control, false);
}

void Form::MoveFocus(EditBox* control, bool byMouse) {
    if (control == focused_) return;
    EditBox* previous = focused_;
    focused_ = control;
    if (previous) previous->FocusLeft();
    if (control) control->FocusEntered(byMouse);
}

void Form::FocusFirstControl() {
    for (EditBox* control : controls_) {
        if (control->CanFocus()) {
            MoveFocus(control, false);
            return;
        }
    }
}

void Form::Flush() {
    if (frameHeld_) {
        frameHeld_ = false;
        return;
    }
    if (pacer_.Running()) {
        ShowWaitingFrame();
        app_.PrepareFrame(*this);
        frameWaiting_ = true;
        frameDue_ = pacer_.Due(app_.PreciseNowMs());
        return;
    }
    app_.Present(*this);
}

void Form::BeginEvenPictures(int pictures, int pauses) {
    if (app_.ShowsPreparedFrames()) pacer_.Begin(pictures, pauses);
}

void Form::EndEvenPictures() {
    if (!pacer_.Running()) return;
    // What was drawn since the last picture is the run's last: it too waits for its time.
    Flush();
    if (frameWaiting_) app_.WaitUntilMs(frameDue_);
    ShowWaitingFrame();
    pacer_.End();
}

void Form::PauseBegins() { pacer_.PauseBegins(app_.PreciseNowMs()); }

void Form::ShowDueFrame() {
    if (frameWaiting_ && app_.PreciseNowMs() >= frameDue_) ShowWaitingFrame();
}

void Form::ShowWaitingFrame() {
    if (!frameWaiting_) return;
    frameWaiting_ = false;
    app_.ShowPreparedFrame();
    pacer_.Shown(app_.PreciseNowMs());
}

std::vector<TColor> Form::ComposeScreen() const {
    std::vector<TColor> screen;
    ComposeScreen(screen);
    return screen;
}

void Form::ComposeScreen(std::vector<TColor>& screen) const {
    const std::vector<TColor>& pixels = Canvas.Pixels();
    screen.assign(pixels.begin(), pixels.end());
    Surface surface = WholeSurface(screen.data(), platform::Canvas::kWidth, platform::Canvas::kHeight);
    for (const EditBox* control : controls_) {
        if (control->Visible()) control->Render(surface);
    }
}

std::vector<PictureRect> Form::VisibleControlBoxes() const {
    std::vector<PictureRect> boxes;
    for (const EditBox* control : controls_) {
        if (control->Visible())
            boxes.push_back(PictureRect{control->Left, control->Top, control->Width, control->Height});
    }
    return boxes;
}

void Form::ComposeWindow(std::vector<TColor>& window) const {
    ComposeScreen(window);
    const std::size_t stripPixels = static_cast<std::size_t>(StripRows()) * Canvas::kWidth;
    const std::vector<TColor>& strip = Strip.Pixels();
    window.insert(window.end(), strip.begin(), strip.begin() + static_cast<std::ptrdiff_t>(stripPixels));
}

void Form::RunGuarded(const std::function<void()>& handler, bool present) {
    if (app_.Terminated()) return;
    try {
        handler();
    } catch (const std::exception& e) {
        app_.ShowError(e.what());
    } catch (...) {
        app_.ShowError("An unknown error occurred.");
    }
    // A handler that ended the program leaves nothing more to show. Whatever it held back is
    // shown now: a handler's last picture is always whole.
    // A paced run that the handler left unfinished ends here, its waiting picture shown.
    ShowWaitingFrame();
    pacer_.End();
    if (!present) return;
    frameHeld_ = false;
    if (!app_.Terminated()) app_.Present(*this);
}

void Form::DispatchUndrawn(const std::function<void()>& work) { RunGuarded(work, false); }

void Form::DispatchCreate() {
    // The backends show the canvas whole, at the size of the client area.
    assert(ClientWidth == Canvas::kWidth && ClientHeight == Canvas::kHeight && "the client area is the canvas");
    assert(StripRows() >= 0 && StripRows() <= Canvas::kHeight && "the strip is shown from a canvas of its own");
    RunGuarded([this] { FormCreate(); });
}

void Form::DispatchPaint() {
    RunGuarded([this] { FormPaint(); });
}

void Form::DispatchKeyDown(std::uint16_t key, ShiftState shift) {
    RunGuarded([&] {
        if (focused_) {
            focused_->KeyDown(key, shift.Shift, shift.Ctrl);
        } else {
            FormKeyDown(key, shift);
        }
    });
}

void Form::DispatchChar(char ch) {
    RunGuarded([&] {
        if (focused_) {
            focused_->KeyPress(ch);
        } else {
            FormKeyPress(ch);
        }
    });
}

void Form::DispatchKeyUp(std::uint16_t key, ShiftState shift) {
    RunGuarded([&] {
        if (focused_) {
            focused_->KeyUp(key);
        } else {
            FormKeyUp(key, shift);
        }
    });
}

void Form::DispatchPaste(const std::string& text) {
    // Pasting only reaches a text box; the window itself has nowhere to put text.
    RunGuarded([&] {
        if (focused_) focused_->Paste(text);
    });
}

void Form::DispatchMouseDown(MouseButton button, ShiftState shift, int x, int y, int clicks) {
    RunGuarded([&] {
        if (y >= ClientHeight && y < WindowHeight()) {
            mouseCapture_ = nullptr;
            StripMouseDown(button, shift, x, y - ClientHeight);
            return;
        }
        // The topmost control under the pointer takes the press; controls added later lie above.
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            EditBox* control = *it;
            if (control->CanFocus() && control->Contains(x, y)) {
                MoveFocus(control, true);
                if (button == MouseButton::Left) control->MouseDown(x, y, shift.Shift, clicks);
                mouseCapture_ = control;
                return;
            }
        }
        mouseCapture_ = nullptr;
        FormMouseDown(button, shift, x, y);
    });
}

void Form::DispatchMouseUp(MouseButton button, ShiftState shift, int x, int y) {
    RunGuarded([&] {
        // A release belongs to whoever took the press, wherever the pointer is now.
        if (mouseCapture_) {
            mouseCapture_->MouseUp();
            mouseCapture_ = nullptr;
            return;
        }
        FormMouseUp(button, shift, x, y);
    });
}

void Form::DispatchMouseMove(int x, int y) {
    // Moves over the window with no control holding the press change nothing and draw nothing.
    if (mouseCapture_ == nullptr || mouseCapture_ != focused_ || !mouseCapture_->Selecting()) return;
    RunGuarded([&] { mouseCapture_->MouseMove(x, y); });
}

void Form::DispatchActivate(bool afterAnotherProgram) {
    RunGuarded([this, afterAnotherProgram] {
        if (!focused_ && afterAnotherProgram) FocusFirstControl();
        ApplicationActivated();
    });
}

void Form::DispatchDeactivate() {
    RunGuarded([this] { ApplicationDeactivated(); });
}

void Form::DispatchFormDeactivate() {
    RunGuarded([this] { FormDeactivate(); });
}

}  // namespace velmor::platform
