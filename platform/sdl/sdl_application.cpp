// The real window: SDL2 shows the form's screen, turns SDL events into the form's events, and waits idle.
#include "platform/sdl/sdl_application.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>

#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_media_player.h"
#include "platform/sdl/x11_errors.h"
#include "platform/text_codec.h"
#include "platform/timer.h"
#include "platform/window_scale.h"

namespace velmor::platform {

namespace {

// Room left around the client area for the frame a window manager puts around the window: a
// title bar above and thin borders. The frame's real size is known only once the window shows.
constexpr int kFrameAllowanceWidth = 8;
constexpr int kFrameAllowanceHeight = 40;
// Exposures that arrive this soon after a change of the window's size belong to it: the system
// asks to fill the window anew at its new size, and the picture kept is shown again instead of
// a repaint, so that resizing never changes what the game draws.
constexpr std::uint64_t kResizeExposureMs = 500;

// Without a window there is nothing the program can do; it says why and stops.
[[noreturn]] void FailToStart(const char* what) {
    std::cerr << "velmor: " << what << ": " << SDL_GetError() << std::endl;
    std::exit(1);
}

ShiftState ShiftFromModifiers(std::uint16_t mod) {
    ShiftState shift;
    shift.Shift = (mod & KMOD_SHIFT) != 0;
    // AltGr counts as Ctrl with Alt, as on Windows.
    shift.Ctrl = (mod & (KMOD_CTRL | KMOD_MODE)) != 0;
    shift.Alt = (mod & (KMOD_ALT | KMOD_MODE)) != 0;
    return shift;
}

std::optional<MouseButton> ButtonFromSdl(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

// The usable area (without the desktop's panels) of the display that holds the point, or else
// of the first display.
std::optional<SDL_Rect> UsableArea(int x, int y) {
    const SDL_Point corner{x, y};
    int display = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
            display = i;
            break;
        }
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return std::nullopt;
    }
    return usable;
}

// Shows a message box and waits until it is closed, or until an end is asked for: then the box
// closes unanswered, or is not shown at all, since nobody would be there to read it.
void ShowBox(std::uint32_t flags, const std::string& title, const std::string& text, SDL_Window* parent) {
    const BoxInChildProcess box;
    if (EndAsked()) {
        return;
    }
    SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), parent);
}

}  // namespace

SdlApplication::SdlApplication(std::optional<double> scale) : requestedScale_(scale) {
    if (scale && !(*scale >= kMinWindowScale && *scale <= kMaxWindowScale)) {
        throw Error("The window's scale must be a number from 0.5 to 8, not " + std::to_string(*scale));
    }
    // A click on the window while another program is in front is a click on the game too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The picture is copied into the window's own surface (shared memory on X11). Without this
    // SDL would back that surface with a GPU renderer and load a whole OpenGL stack to show one
    // small bitmap.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only drivers that show a window: where neither X11 nor Wayland can be reached, SDL would
    // otherwise fall back to its invisible off-screen driver and the game would run unseen.
    // SDL_VIDEODRIVER in the environment still chooses any driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // Before SDL starts: SDL's X11 driver chains its own handler to the one it finds and puts
    // that one back when it ends, just before it closes the connection where the error shows.
    TolerateLateWakeupErrors();
    // Before SDL starts as well, so that SDL leaves the end signals to the game.
    CatchEndSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        FailToStart("cannot start the window system");
    }
    SetEndWakesEvents(true);
    ChannelFinishedEventType();
    wakeEventType_ = SDL_RegisterEvents(1);
    if (wakeEventType_ == static_cast<std::uint32_t>(-1)) {
        wakeEventType_ = SDL_USEREVENT;
    }
}

void SdlApplication::WakeLoop() {
    SDL_Event event{};
    event.type = wakeEventType_;
    SDL_PushEvent(&event);
}

SdlApplication::~SdlApplication() {
    SetEndWakesEvents(false);
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    CloseMixer();
    Mix_Quit();
    SDL_Quit();
}

double SdlApplication::ChooseScale(const Form& form) const {
    if (requestedScale_) {
        return *requestedScale_;
    }
    if (const char* setting = std::getenv("VELMOR_SCALE"); setting != nullptr && *setting != '\0') {
        if (std::optional<double> scale = ParseWindowScale(setting)) {
            return *scale;
        }
        std::cerr << "velmor: VELMOR_SCALE=\"" << setting
                  << "\" is not a scale from 0.5 to 8 and is ignored; the window takes the size that fits the screen"
                  << std::endl;
    }
    const std::optional<SDL_Rect> usable = UsableArea(form.Left, form.Top);
    if (!usable) {
        return 1.0;
    }
    return FittingWindowScale(form.ClientWidth, form.WindowHeight(), kFrameAllowanceWidth, kFrameAllowanceHeight,
                              usable->w, usable->h);
}

SdlApplication::Point SdlApplication::OpeningPosition(const Form& form) const {
    // Where the form asks to stand, moved only as far as it takes to keep the whole window, with
    // room for its frame, inside the usable area.
    const std::optional<SDL_Rect> usable = UsableArea(form.Left, form.Top);
    if (!usable) {
        return Point{form.Left, form.Top};
    }
    return Point{KeepInside(form.Left, openingSize_.Width + kFrameAllowanceWidth, usable->x, usable->w),
                 KeepInside(form.Top, openingSize_.Height + kFrameAllowanceHeight, usable->y, usable->h)};
}

void SdlApplication::CreateWindow(const Form& form) {
    caption_ = form.Caption;
    // The window's picture is the client area with the form's strip below it.
    pictureHeight_ = form.WindowHeight();
    openingSize_ = ScaledSize(form.ClientWidth, pictureHeight_, ChooseScale(form));
    // Hidden until FormCreate has run: the window exists for the startup sequence, but the
    // player sees it only when it is complete.
    const Point position = OpeningPosition(form);
    window_ = SDL_CreateWindow(form.Caption.c_str(), position.X, position.Y, openingSize_.Width, openingSize_.Height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        FailToStart("cannot create the window");
    }
    const Size smallest = ScaledSize(form.ClientWidth, pictureHeight_, kMinWindowScale);
    SDL_SetWindowMinimumSize(window_, smallest.Width, smallest.Height);
    if (SDL_GetWindowSurface(window_) == nullptr) {
        FailToStart("cannot draw into the window");
    }
}

void SdlApplication::ApplyWindowSettings(const Form& form) {
    caption_ = form.Caption;
    SDL_SetWindowTitle(window_, form.Caption.c_str());
    const Point position = OpeningPosition(form);
    SDL_SetWindowPosition(window_, position.X, position.Y);
    SDL_SetWindowSize(window_, openingSize_.Width, openingSize_.Height);
    if (!form.Icon.Empty()) {
        // The window system refuses very large icons, and X ends the program over one; no icon
        // reaches it larger than it can take.
        constexpr int kIconSideMax = 256;
        const Bitmap icon = ShrinkToFit(form.Icon, kIconSideMax);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<TColor*>(icon.Pixels().data()), icon.Width(), icon.Height(), 32,
            icon.Width() * static_cast<int>(sizeof(TColor)), SDL_PIXELFORMAT_XBGR8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
    }
}

bool SdlApplication::PointOnScreen(int x, int y) const {
    // What the system can tell: a hidden or minimised window shows nothing, and a point beyond
    // the edges of every display is not shown. Other windows covering this one are not known.
    if (window_ == nullptr || !shown_) {
        return false;
    }
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) {
        return false;
    }
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    const PictureRect picture = Picture();
    const SDL_Point point{left + PictureToWindow(x, picture.Left, picture.Width, Canvas::kWidth),
                          top + PictureToWindow(y, picture.Top, picture.Height, pictureHeight_)};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) {
            return true;
        }
    }
    return false;
}

void SdlApplication::Run(Form& form) {
    form_ = &form;
    CreateWindow(form);
    form.Canvas.PointVisible = [this](int x, int y) { return PointOnScreen(x, y); };
    SizeScreenRendering(form);
    form.DispatchCreate();
    if (EndAsked()) {
        Terminate();
    }
    if (Terminated()) {
        return;
    }
    ApplyWindowSettings(form);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
    painted_ = false;
    form.FocusFirstControl();
    Present(form);
    SDL_StartTextInput();

    Loop(form, std::nullopt);
    SDL_StopTextInput();
}

void SdlApplication::RunFor(Form& form, std::uint64_t milliseconds) {
    form_ = &form;
    Loop(form, NowMs() + milliseconds);
}

void SdlApplication::Loop(Form& form, std::optional<std::uint64_t> until) {
    while (!Terminated()) {
        if (EndAsked()) {
            // A signal asked for the end: the window closes as if the player had closed it.
            Terminate();
            break;
        }
        // What other threads have posted is taken here only, between handlers, never inside a
        // handler's pause, so that an answer never lands in the middle of a slide.
        TakeThreadPosts();
        RunPosted(form);
        FireDueTimers(form, NowMs());
        RunPosted(form);
        if (Terminated() || (until && NowMs() >= *until)) {
            break;
        }
        // Idle, the program sleeps until the next event or the next timer tick.
        std::optional<std::uint64_t> wakeAt = until;
        for (Timer* timer : Timers()) {
            std::optional<std::uint64_t> due = timer->NextDue();
            if (due && (!wakeAt || *due < *wakeAt)) {
                wakeAt = due;
            }
        }
        SDL_Event event;
        int got = 0;
        if (wakeAt) {
            const std::uint64_t now = NowMs();
            const std::uint64_t wait = *wakeAt > now ? *wakeAt - now : 0;
            got = SDL_WaitEventTimeout(
                &event, static_cast<int>(std::min<std::uint64_t>(wait, std::numeric_limits<int>::max())));
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got != 0) {
            HandleEvent(form, event);
        }
    }
}

void SdlApplication::HandleEvent(Form& form, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: Terminate(); return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The picture fills the window at its new size; the game draws nothing, and
                    // the screen's own rendering draws what it kept again at that size.
                    sizeChangedAt_ = NowMs();
                    SizeScreenRendering(form);
                    Present(form);
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The display server lost what the window showed: the next frame goes whole.
                    wholeNext_ = true;
                    if (painted_ && sizeChangedAt_ && NowMs() - *sizeChangedAt_ < kResizeExposureMs) {
                        Present(form);
                        return;
                    }
                    if (!painted_) {
                        ReportGivenSize();
                    }
                    painted_ = true;
                    form.DispatchPaint();
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED: {
                    const bool afterAnotherProgram = !focusWithOwnBox_;
                    focusWithOwnBox_ = false;
                    ownBoxTookFocus_ = false;
                    form.DispatchActivate(afterAnotherProgram);
                    return;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focusWithOwnBox_ = ownBoxTookFocus_;
                    ownBoxTookFocus_ = false;
                    form.DispatchDeactivate();
                    return;
                case SDL_WINDOWEVENT_CLOSE:
                    // The window has no close handler of its own: closing it ends the program.
                    Terminate();
                    return;
                default: return;
            }
        case SDL_KEYDOWN: HandleKeyDown(form, event); return;
        case SDL_KEYUP: {
            const VirtualKeys keys = VirtualKeysFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
            for (int i = keys.Count - 1; i >= 0 && !Terminated(); --i) {
                form.DispatchKeyUp(keys.Codes[static_cast<std::size_t>(i)], ShiftFromModifiers(event.key.keysym.mod));
            }
            return;
        }
        case SDL_TEXTINPUT: HandleTextInput(form, event.text.text); return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            std::optional<MouseButton> button = ButtonFromSdl(event.button.button);
            if (!button) {
                return;
            }
            const ShiftState shift = ShiftFromModifiers(static_cast<std::uint16_t>(SDL_GetModState()));
            // The form knows only its own pixels; the window's are mapped back onto the picture.
            const Point point = WindowToForm(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // The black border beside the picture is no part of the form's client area.
                if (point.X < 0 || point.Y < 0 || point.X >= Canvas::kWidth || point.Y >= pictureHeight_) {
                    return;
                }
                form.DispatchMouseDown(*button, shift, point.X, point.Y, event.button.clicks);
            } else {
                form.DispatchMouseUp(*button, shift, point.X, point.Y);
            }
            return;
        }
        case SDL_MOUSEMOTION:
            // Only a drag with the left button can select text in the name box.
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
                const Point point = WindowToForm(event.motion.x, event.motion.y);
                form.DispatchMouseMove(point.X, point.Y);
            }
            return;
        default:
            if (event.type == ChannelFinishedEventType()) {
                const auto serial = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(event.user.data1));
                for (SdlMediaPlayer* player : std::vector<SdlMediaPlayer*>(players_)) {
                    player->ChannelFinished(event.user.code, serial);
                }
            }
            return;
    }
}

void SdlApplication::HandleKeyDown(Form& form, const SDL_Event& event) {
    const VirtualKeys keys = VirtualKeysFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
    const ShiftState shift = ShiftFromModifiers(event.key.keysym.mod);
    // A key held down repeats its key-down, and each repetition is a new press.
    for (int i = 0; i < keys.Count; ++i) {
        form.DispatchKeyDown(keys.Codes[static_cast<std::size_t>(i)], shift);
        if (Terminated()) {
            return;
        }
    }
    const std::uint16_t vk = keys.Codes[0];
    if (shift.Alt) {
        return;
    }
    if (shift.Ctrl && vk >= 'A' && vk <= 'Z') {
        // Text input carries no character for Ctrl with a letter; the control character that
        // the keyboard types is made here, as the headless backend makes it.
        RunPosted(form);
        if (Terminated()) {
            return;
        }
        form.DispatchChar(static_cast<char>(vk - 'A' + 1));
    }
}

void SdlApplication::HandleTextInput(Form& form, const char* utf8) {
    // Each character is an event of its own; characters Windows-1251 cannot hold are refused.
    for (char32_t ch : DecodeUtf8(utf8)) {
        std::optional<unsigned char> byte = UnicodeToCp1251(ch);
        if (!byte) {
            continue;
        }
        RunPosted(form);
        if (Terminated()) {
            return;
        }
        form.DispatchChar(static_cast<char>(*byte));
    }
}

std::uint64_t SdlApplication::NowMs() const { return SDL_GetTicks64(); }

PictureRect SdlApplication::Picture() const {
    int width = 0;
    int height = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSize(window_, &width, &height);
    }
    return FitPicture(Canvas::kWidth, pictureHeight_, width, height);
}

SdlApplication::Point SdlApplication::WindowToForm(int x, int y) const {
    const PictureRect picture = Picture();
    return Point{WindowToPicture(x, picture.Left, picture.Width, Canvas::kWidth),
                 WindowToPicture(y, picture.Top, picture.Height, pictureHeight_)};
}

void SdlApplication::SizeScreenRendering(Form& form) {
    SDL_Surface* target = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
    if (target == nullptr || !form.DrawAtScreenResolution || target->format->BytesPerPixel != 4) {
        form.Rendering.Resize(0, 0);
        form.StripRendering.Resize(0, 0);
        return;
    }
    const std::uint32_t format = target->format->format;
    const bool swap = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (!swap && format != SDL_PIXELFORMAT_XBGR8888 && format != SDL_PIXELFORMAT_ABGR8888) {
        // A window of another byte order is left to the plain enlargement and SDL's conversion.
        form.Rendering.Resize(0, 0);
        form.StripRendering.Resize(0, 0);
        return;
    }
    const PictureRect picture = FitPicture(Canvas::kWidth, pictureHeight_, target->w, target->h);
    // The strip's rendering holds its own rows only, in the window's rows below the client
    // area's, so that they continue the client area's picture.
    form.Rendering.Resize(picture.Width, ClientRowsOn(picture), swap);
    form.StripRendering.KeepClientRows(form.StripRows());
    form.StripRendering.Resize(form.Rendering.Width(), picture.Height - form.Rendering.Height(), swap);
}

int SdlApplication::ClientRowsOn(const PictureRect& picture) const {
    return static_cast<int>(static_cast<std::int64_t>(Canvas::kHeight) * picture.Height / pictureHeight_);
}

void SdlApplication::ReportGivenSize() {
    // Asked once, at the window's first exposure, when the window manager has placed it: later
    // changes of size are the player's own.
    if (sizeReported_ || !requestedScale_ || window_ == nullptr) {
        return;
    }
    sizeReported_ = true;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (Size{width, height} == openingSize_) {
        return;
    }
    // A player who asked for a factor learns why the window shows another.
    const PictureRect picture = FitPicture(Canvas::kWidth, pictureHeight_, width, height);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(picture.Width) / Canvas::kWidth);
    char asked[32];
    std::snprintf(asked, sizeof asked, "%g", *requestedScale_);
    std::cerr << "velmor: the window manager made the window " << width << " x " << height << " pixels instead of the "
              << openingSize_.Width << " x " << openingSize_.Height << " that scale " << asked
              << " asks for; the picture is shown " << shown << " times as large" << std::endl;
}

void SdlApplication::Present(const Form& form) {
    PrepareFrame(form);
    ShowPreparedFrame();
}

void SdlApplication::ShowPreparedFrame() {
    if (!prepared_ || window_ == nullptr) {
        return;
    }
    prepared_ = false;
    if (preparedRects_.empty()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, preparedRects_.data(), static_cast<int>(preparedRects_.size()));
    }
}

void SdlApplication::PrepareFrame(const Form& form) {
    // A frame prepared and not yet shown goes first: every picture reaches the screen.
    ShowPreparedFrame();
    if (window_ == nullptr) {
        return;
    }
    // Asked for each time: SDL makes the window's surface anew when the window's size changes.
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) {
        return;
    }
    form.ComposeWindow(screen_);
    const int height = pictureHeight_;
    const PictureRect picture = FitPicture(Canvas::kWidth, height, target->w, target->h);
    const ScreenRendering& rendering = form.Rendering;
    // The window's surface keeps the last frame, so that only what changed since is copied in and
    // handed to the display server; a new surface, a new place of the picture or an exposure
    // takes the whole.
    const Kept kept{target,       target->pixels, target->w,     target->h,
                    picture.Left, picture.Top,    picture.Width, picture.Height};
    const bool whole = wholeNext_ || !(kept == kept_);
    kept_ = kept;
    wholeNext_ = false;
    preparedRects_.clear();
    if (rendering.Active() && rendering.Width() == picture.Width && rendering.Height() == ClientRowsOn(picture) &&
        (form.StripRows() == 0 || (form.StripRendering.Width() == rendering.Width() &&
                                   form.StripRendering.Height() == picture.Height - rendering.Height())) &&
        target->format->BytesPerPixel == 4) {
        // Drawn at the window's own pixels already, in its byte order: the client area and the
        // strip below it copied in, with the controls over them and black around them.
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            return;
        }
        auto* pixels = static_cast<std::uint32_t*>(target->pixels);
        const int pitch = target->pitch / 4;
        const PictureRect changed = rendering.TakeChanged();
        const PictureRect stripChanged = form.StripRendering.TakeChanged();
        const std::vector<PictureRect> controls = form.VisibleControlBoxes();
        const int stripTop = picture.Top + rendering.Height();
        const int stripRows = picture.Top + picture.Height - stripTop;
        const std::vector<TColor>& strip = form.StripRendering.Pixels();
        const auto copyStrip = [&](int x0, int x1, int y0, int y1) {
            for (int y = std::max(y0, 0); y < std::min(y1, stripRows); ++y) {
                std::memcpy(pixels + static_cast<std::ptrdiff_t>(stripTop + y) * pitch + picture.Left + x0,
                            strip.data() + static_cast<std::ptrdiff_t>(y) * rendering.Width() + x0,
                            static_cast<std::size_t>(x1 - x0) * sizeof(TColor));
            }
        };
        if (whole) {
            for (int y = 0; y < target->h; ++y) {
                std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
                if (y < picture.Top || y >= picture.Top + picture.Height) {
                    std::fill(row, row + target->w, 0u);
                } else {
                    std::fill(row, row + picture.Left, 0u);
                    std::fill(row + picture.Left + picture.Width, row + target->w, 0u);
                }
            }
            rendering.PresentInto(pixels, pitch, picture.Left, picture.Top, screen_, controls);
            copyStrip(0, rendering.Width(), 0, stripRows);
        } else {
            // The changed part, and the controls' boxes of this frame and of the last (a control
            // that went leaves the rendering to show again).
            std::vector<PictureRect> parts;
            if (changed.Width > 0 && changed.Height > 0) parts.push_back(changed);
            rendering.AddScreenBoxes(controls, parts);
            rendering.AddScreenBoxes(shownControls_, parts);
            rendering.PresentPartsInto(pixels, pitch, picture.Left, picture.Top, screen_, controls, parts);
            for (const PictureRect& part : parts) {
                preparedRects_.push_back(
                    SDL_Rect{picture.Left + part.Left, picture.Top + part.Top, part.Width, part.Height});
            }
            if (stripChanged.Width > 0 && stripChanged.Top < stripRows) {
                copyStrip(stripChanged.Left, stripChanged.Left + stripChanged.Width, stripChanged.Top,
                          stripChanged.Top + stripChanged.Height);
                preparedRects_.push_back(SDL_Rect{picture.Left + stripChanged.Left, stripTop + stripChanged.Top,
                                                  stripChanged.Width,
                                                  std::min(stripChanged.Height, stripRows - stripChanged.Top)});
            }
            // Nothing changed: the screen already shows this frame.
            if (preparedRects_.empty()) {
                if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
                return;
            }
        }
        shownControls_ = controls;
        if (SDL_MUSTLOCK(target)) {
            SDL_UnlockSurface(target);
        }
        prepared_ = true;
        return;
    }
    // Enlarged from the client's pixels: the frame that shows only on the screen goes into the
    // composed picture first, which at the client's own size is the picture on screen.
    if (!rendering.Active()) {
        rendering.DrawFrameInto(screen_.data(), Canvas::kWidth, 0, 0);
    }
    shownControls_.clear();
    wholeNext_ = true;
    const int pixels = Canvas::kWidth * height;
    // TColor is 0x00BBGGRR, which SDL calls XBGR8888. The enlargement treats every byte alike,
    // so the picture is brought into the window's own format first, while it is small.
    const std::uint32_t format = target->format->format;
    const bool direct = target->format->BytesPerPixel == 4;
    const std::uint32_t* source = screen_.data();
    converted_.resize(static_cast<std::size_t>(pixels));
    if (direct && format != SDL_PIXELFORMAT_XBGR8888 && format != SDL_PIXELFORMAT_ABGR8888) {
        if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
            // The common case on X11: a plain exchange of two bytes, quicker than SDL's conversion.
            SwapRedAndBlue(screen_.data(), converted_.data(), pixels);
        } else {
            SDL_ConvertPixels(Canvas::kWidth, height, SDL_PIXELFORMAT_XBGR8888, screen_.data(), Canvas::kWidth * 4,
                              format, converted_.data(), Canvas::kWidth * 4);
        }
        source = converted_.data();
    }
    if (direct) {
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            return;
        }
        scaler_.Draw(source, Canvas::kWidth, height, static_cast<std::uint32_t*>(target->pixels), target->pitch / 4,
                     target->w, target->h, picture);
        if (SDL_MUSTLOCK(target)) {
            SDL_UnlockSurface(target);
        }
    } else {
        // A window of another depth: the picture is enlarged in the form's format and the
        // system's blit converts it.
        std::vector<std::uint32_t> enlarged(static_cast<std::size_t>(target->w) * static_cast<std::size_t>(target->h));
        scaler_.Draw(source, Canvas::kWidth, height, enlarged.data(), target->w, target->w, target->h, picture);
        SDL_Surface* entire = SDL_CreateRGBSurfaceWithFormatFrom(enlarged.data(), target->w, target->h, 32,
                                                                 target->w * 4, SDL_PIXELFORMAT_XBGR8888);
        if (entire == nullptr) {
            return;
        }
        SDL_BlitSurface(entire, nullptr, target, nullptr);
        SDL_FreeSurface(entire);
    }
    prepared_ = true;
}

void SdlApplication::ShowError(const std::string& text) {
    // The text goes to the standard error stream as well, so that it is kept where the program
    // was started from a terminal and seen where no message box can be shown.
    std::cerr << "velmor: " << text << std::endl;
    const std::string title = caption_.empty() ? std::string("Error") : caption_;
    ShowBox(SDL_MESSAGEBOX_ERROR, title, text, shown_ ? window_ : nullptr);
    if (!shown_ || EndAsked()) {
        return;
    }
    // The box is a window of our own. The focus it took from the game window while it was up is
    // reported only now: when that report is waiting, the loss and the return of the focus that
    // follow are no switch to another program.
    SDL_PumpEvents();
    std::array<SDL_Event, 64> pending{};
    const int count = SDL_PeepEvents(pending.data(), static_cast<int>(pending.size()), SDL_PEEKEVENT, SDL_WINDOWEVENT,
                                     SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
        if (pending[static_cast<std::size_t>(i)].window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ownBoxTookFocus_ = true;
        }
    }
}

std::string SdlApplication::ClipboardText() const {
    if (SDL_HasClipboardText() != SDL_TRUE) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    std::string utf8 = text;
    SDL_free(text);
    return utf8;
}

void SdlApplication::SetClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

std::unique_ptr<MediaPlayer> SdlApplication::CreateMediaPlayer() { return std::make_unique<SdlMediaPlayer>(*this); }

void SdlApplication::AddPlayer(SdlMediaPlayer* player) { players_.push_back(player); }

void SdlApplication::RemovePlayer(SdlMediaPlayer* player) {
    players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
}

double SdlApplication::PresentTimeMs(const Form& form) {
    if (window_ == nullptr) {
        return 0.0;
    }
    // The display server shares in a presentation, so the fastest of a few runs is taken.
    constexpr int kPresents = 3;
    using Clock = std::chrono::steady_clock;
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < kPresents; ++i) {
        // A whole frame, as at the start of a level, not the copy of nothing changed.
        wholeNext_ = true;
        const Clock::time_point start = Clock::now();
        Present(form);
        fastest = std::min(fastest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return fastest;
}

void ShowStartupError(const std::string& title, const std::string& text) {
    std::cerr << "velmor: " << text << std::endl;
    ShowBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

void ShowStartupNotice(const std::string& title, const std::string& text) {
    std::cerr << "velmor: " << text << std::endl;
    ShowBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr);
}

}  // namespace velmor::platform
