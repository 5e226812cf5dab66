// The browser's loop: the page's queued events handed to the form one at a time, pictures put on the
// canvas frame by frame, and the shared score file kept in the browser's storage.
#include "platform/web/web_application.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/canvas.h"
#include "platform/edit_box.h"
#include "platform/text_codec.h"
#include "platform/timer.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_media_player.h"

extern "C" {
void velmor_web_caption(const char* text);
void velmor_web_show(const std::uint32_t* pixels, const std::uint32_t* screen, int width, int height, int left, int top,
                     int partWidth, int partHeight);
void velmor_web_window_shown();
int velmor_web_hidden();
double velmor_web_frame_interval();
int velmor_web_next_event(int* fields, char* first, int firstSize, char* second, int secondSize);
void velmor_web_wait(double timeoutMs);
void velmor_web_error_box(const char* title, const char* text);
void velmor_web_ended();
void velmor_web_set_clipboard(const char* text);
void velmor_web_key_handled(int virtualKey);
void velmor_web_text_box(int shown, int focused, int left, int top, int width, int height, const char* text,
                         int selectionStart, int selectionEnd);
void velmor_web_describe(const char* text);
void velmor_web_imported(const char* problem);
int velmor_web_lock_fetch(const char* path, double patienceMs, char* problem, int problemSize);
int velmor_web_store_unlock(const char* path, char* problem, int problemSize);
void velmor_web_hint_ask(int question, const char* bytes, int size);
void velmor_web_hint_drop();
void velmor_web_notice(const char* text);
}

namespace velmor::platform {

namespace {

// What the page queues; velmor_page.js numbers its events the same way.
enum class EventType {
    None = 0,
    KeyDown = 1,
    KeyUp = 2,
    MouseDown = 3,
    MouseUp = 4,
    MouseMove = 5,
    // The text a paste brought from the system clipboard, queued just before the key that pastes.
    Clipboard = 6,
    Activate = 7,
    Deactivate = 8,
    Paint = 9,
    MusicEnded = 10,
    // The page was hidden or shown again: nothing to handle, but timers may have fallen due.
    Wake = 11,
    // Text that reaches the focused box without a key (the browser's own Paste command).
    Paste = 12,
    // Characters typed by a keyboard that tells no keys (a touch screen's), one after the other.
    Text = 13,
    // A swipe on the picture: where it began and the arrow key of its direction.
    Swipe = 14,
    // A score file the player brought in, at the path of the page's file system in the text.
    Import = 15,
    // The hint worker's answer: the question's number and whether it failed; the answer's bytes.
    HintAnswer = 16,
    // The picture's size in the display's pixels, for the drawing at the screen's own pixels.
    ScreenSize = 17,
};

// The modifier bits of a mouse event.
constexpr int kModShift = 1;
constexpr int kModCtrl = 2;
constexpr int kModAlt = 4;

// Names and keys are short; a pasted text is cut here, long before the name box's ten characters
// would matter.
constexpr int kFirstTextSize = 64;
constexpr int kSecondTextSize = 4096;
constexpr int kProblemSize = 512;

struct PageEvent {
    EventType Type = EventType::None;
    std::array<int, 6> Numbers{};
    std::array<char, kFirstTextSize> First{};
    std::array<char, kSecondTextSize> Second{};
};

ShiftState ShiftFromBits(int bits) {
    ShiftState shift;
    shift.Shift = (bits & kModShift) != 0;
    shift.Ctrl = (bits & kModCtrl) != 0;
    shift.Alt = (bits & kModAlt) != 0;
    return shift;
}

std::optional<MouseButton> ButtonFromPage(int button) {
    // The DOM numbers the main button 0, the middle one 1 and the secondary one 2.
    switch (button) {
        case 0: return MouseButton::Left;
        case 1: return MouseButton::Middle;
        case 2: return MouseButton::Right;
        default: return std::nullopt;
    }
}

}  // namespace

WebApplication::WebApplication() {
    // The runtime starts with a umask that leaves every new file unreadable; the score file must be
    // read back after it is written.
    umask(022);
}

WebApplication::~WebApplication() = default;

void WebApplication::Run(Form& form) {
    form_ = &form;
    velmor_web_caption(form.Caption.c_str());
    // A hidden page shows nothing, so no pixel of it can be read back from the screen either.
    form.Canvas.PointVisible = [](int, int) { return velmor_web_hidden() == 0; };
    // The display's size of the picture is known only once the page shows it: the first picture
    // is the canvas's, and the calls kept meanwhile are drawn at the display's pixels as soon as
    // the page tells its size.
    form.Rendering.KeepCallsWhileOff(form.DrawAtScreenResolution);
    form.DispatchCreate();
    if (Terminated()) {
        return;
    }
    velmor_web_caption(form.Caption.c_str());
    velmor_web_window_shown();
    shown_ = true;
    form.FocusFirstControl();
    form.DispatchPaint();
    // The picture is on the page now; what the startup left for after it runs before any event.
    std::vector<std::function<void()>> afterFirstPicture;
    afterFirstPicture.swap(afterFirstPicture_);
    for (const std::function<void()>& work : afterFirstPicture) {
        if (Terminated()) {
            return;
        }
        work();
    }
    while (!Terminated()) {
        RunPosted(form);
        FireDueTimers(form, NowMs());
        RunPosted(form);
        if (Terminated()) {
            break;
        }
        if (!HandleNextEvent(form)) {
            WaitForEvent();
        }
    }
}

void WebApplication::WaitForEvent() {
    TellPage();
    std::optional<std::uint64_t> wakeAt;
    for (Timer* timer : Timers()) {
        std::optional<std::uint64_t> due = timer->NextDue();
        if (due && (!wakeAt || *due < *wakeAt)) {
            wakeAt = due;
        }
    }
    if (!wakeAt) {
        velmor_web_wait(-1.0);
        return;
    }
    const std::uint64_t now = NowMs();
    velmor_web_wait(*wakeAt > now ? static_cast<double>(*wakeAt - now) : 0.0);
}

bool WebApplication::HandleNextEvent(Form& form) {
    PageEvent event;
    event.Type = static_cast<EventType>(velmor_web_next_event(event.Numbers.data(), event.First.data(), kFirstTextSize,
                                                              event.Second.data(), kSecondTextSize));
    const std::array<int, 6>& n = event.Numbers;
    switch (event.Type) {
        case EventType::None: return false;
        case EventType::KeyDown:
        case EventType::KeyUp: {
            // Numbers: Shift, Ctrl, Alt, Meta held; the texts: the key's place and its meaning.
            const std::string code(event.First.data());
            const std::string key(event.Second.data());
            ShiftState shift;
            shift.Shift = n[0] != 0;
            shift.Ctrl = n[1] != 0;
            shift.Alt = n[2] != 0;
            const VirtualKeys keys = WebVirtualKeysOf(code, key);
            if (event.Type == EventType::KeyUp) {
                for (int i = keys.Count - 1; i >= 0 && !Terminated(); --i) {
                    form.DispatchKeyUp(keys.Codes[static_cast<std::size_t>(i)], shift);
                }
                return true;
            }
            // A key held down repeats its key-down, and each repetition is a new press.
            for (int i = 0; i < keys.Count && !Terminated(); ++i) {
                velmor_web_key_handled(keys.Codes[static_cast<std::size_t>(i)]);
                form.DispatchKeyDown(keys.Codes[static_cast<std::size_t>(i)], shift);
            }
            const std::optional<char> typed = WebTypedCharacter(key, keys.Codes[0], shift.Ctrl, shift.Alt, n[3] != 0);
            if (typed && !Terminated()) {
                // What the key-down set off is handled before the character, as on the desktop.
                RunPosted(form);
                if (!Terminated()) {
                    form.DispatchChar(*typed);
                }
            }
            return true;
        }
        case EventType::MouseDown:
        case EventType::MouseUp: {
            // Numbers: x and y on the form's picture, the button, the clicks, the modifier bits.
            const std::optional<MouseButton> button = ButtonFromPage(n[2]);
            if (!button) {
                return true;
            }
            if (event.Type == EventType::MouseDown) {
                form.DispatchMouseDown(*button, ShiftFromBits(n[4]), n[0], n[1], std::max(1, n[3]));
            } else {
                form.DispatchMouseUp(*button, ShiftFromBits(n[4]), n[0], n[1]);
            }
            return true;
        }
        case EventType::MouseMove: form.DispatchMouseMove(n[0], n[1]); return true;
        case EventType::Clipboard: clipboard_ = event.Second.data(); return true;
        case EventType::Paste:
            // The box holds Windows-1251 text; what the code page cannot hold is left out.
            form.DispatchPaste(Utf8ToCp1251(event.Second.data()));
            return true;
        // Numbers: whether the focus comes back from another program (1) or from a box of ours (0).
        case EventType::Activate: form.DispatchActivate(n[0] != 0); return true;
        case EventType::Deactivate: form.DispatchDeactivate(); return true;
        case EventType::Paint: form.DispatchPaint(); return true;
        case EventType::ScreenSize:
            // Numbers: the picture's width and height in the display's pixels. The game draws
            // nothing for it; the rendering draws what it kept again at that size.
            if (form.DrawAtScreenResolution) {
                form.Rendering.Resize(n[0], n[1]);
                shownPicture_.clear();
                Present(form);
            }
            return true;
        case EventType::MusicEnded:
            // Numbers: the player's sound and the playback it ended.
            for (WebMediaPlayer* player : std::vector<WebMediaPlayer*>(players_)) {
                player->MusicEnded(n[0], n[1]);
            }
            return true;
        case EventType::Text:
            // Each character as typed, so that the box's own rules (its length, the characters it
            // refuses) hold as for a key; what Windows-1251 cannot hold is left out.
            for (const char ch : Utf8ToCp1251(event.Second.data())) {
                if (Terminated()) {
                    break;
                }
                form.DispatchChar(ch);
            }
            return true;
        case EventType::Swipe:
            // Numbers: x and y on the form's picture where the swipe began, its arrow key.
            if (OnSwipe) {
                OnSwipe(n[0], n[1], static_cast<std::uint16_t>(n[2]));
            }
            return true;
        case EventType::Import: {
            const std::string told =
                OnImport ? OnImport(event.Second.data()) : std::string("This game takes no high scores from a file.");
            velmor_web_imported(told.c_str());
            return true;
        }
        case EventType::HintAnswer:
            if (OnHintAnswer) {
                OnHintAnswer(static_cast<std::uint64_t>(n[0]), n[1] != 0, event.Second.data());
            }
            return true;
        case EventType::Wake: return true;
    }
    return true;
}

void WebApplication::TellPage() {
    if (form_ == nullptr || Terminated()) {
        return;
    }
    // The box the page puts its input over: the focused one, or else the first, which is where a
    // tap gives the focus back.
    const EditBox* box = form_->FocusedControl();
    if (box == nullptr && !form_->Controls().empty()) {
        box = form_->Controls().front();
    }
    std::string told;
    if (box != nullptr) {
        const int focused = box == form_->FocusedControl() ? 1 : 0;
        const int shown = box->Visible() ? 1 : 0;
        const std::string text = Cp1251ToUtf8(box->Text());
        // The selection in characters, which the page's input counts in UTF-16 units: every
        // Windows-1251 character is one of those.
        const int start = box->SelStart();
        const int end = start + box->SelLength();
        told = std::to_string(shown) + ' ' + std::to_string(focused) + ' ' + std::to_string(box->Left) + ' ' +
               std::to_string(box->Top) + ' ' + std::to_string(box->Width) + ' ' + std::to_string(box->Height) + ' ' +
               std::to_string(start) + ' ' + std::to_string(end) + ' ' + text;
        if (told != toldBox_) {
            velmor_web_text_box(shown, focused, box->Left, box->Top, box->Width, box->Height, text.c_str(), start, end);
        }
    }
    toldBox_ = told;
    if (Describe) {
        std::string state = Describe();
        if (state != toldState_) {
            velmor_web_describe(state.c_str());
            toldState_ = std::move(state);
        }
    }
    if (Notice) {
        std::string notice = Notice();
        if (notice != toldNotice_) {
            velmor_web_notice(notice.c_str());
            toldNotice_ = std::move(notice);
        }
    }
}

void WebApplication::Terminate() {
    if (Terminated()) {
        return;
    }
    Application::Terminate();
    velmor_web_ended();
}

std::uint64_t WebApplication::NowMs() const { return static_cast<std::uint64_t>(emscripten_get_now()); }

void WebApplication::Present(const Form& form) {
    // Nothing shows before the window does, and the first paint after it draws the whole picture:
    // what the startup drew is neither composed nor put on the hidden canvas, which would only
    // hold up the first picture.
    if (!shown_) {
        return;
    }
    form.ComposeScreen(screen_);
    // TColor is 0x00BBGGRR: in memory red, green, blue and a zero that the canvas reads as alpha.
    for (std::uint32_t& pixel : screen_) {
        pixel |= 0xFF000000u;
    }
    const ScreenRendering& rendering = form.Rendering;
    // A handler that changed nothing on screen does not wait for a frame. The game's picture and
    // what shows over it tell: drawing that leaves the game's picture as it was (the pause's black
    // marks) changes nothing worth a frame, and what it changed of the rendering goes with the
    // next picture.
    if (screen_ == shownPicture_ && rendering.ShownFrame() == shownFrame_ && rendering.MarkChanges() == shownMarks_) {
        return;
    }
    shownFrame_ = rendering.ShownFrame();
    shownMarks_ = rendering.MarkChanges();
    const PictureRect changed = rendering.TakeChanged();
    const bool sameControls = screen_ == shownPicture_;
    shownPicture_.swap(screen_);
    const std::vector<PictureRect> controls = form.VisibleControlBoxes();
    std::vector<PictureRect> parts;
    int width = Canvas::kWidth;
    int height = Canvas::kHeight;
    if (rendering.Active()) {
        // The picture at the display's pixels: what changed copied into the picture kept from the
        // last frame, with the controls' boxes of this frame and the last.
        width = rendering.Width();
        height = rendering.Height();
        const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (large_.size() != size) {
            large_.assign(size, 0);
            parts.push_back(PictureRect{0, 0, width, height});
        } else {
            if (changed.Width > 0) parts.push_back(changed);
            if (!sameControls) {
                rendering.AddScreenBoxes(controls, parts);
                rendering.AddScreenBoxes(shownControls_, parts);
            }
        }
        // The frame and the program's mark are drawn over the parts each time: their boxes are
        // made opaque with them.
        const auto addBox = [&](int x0, int y0, int x1, int y1) {
            const int left = rendering.Column(x0);
            const int top = rendering.Row(y0);
            parts.push_back(PictureRect{left, top, rendering.Column(x1) - left, rendering.Row(y1) - top});
        };
        if (const auto& frame = rendering.ShownFrame()) addBox(frame->Left, frame->Top, frame->Right, frame->Bottom);
        if (const auto& mark = rendering.ShownMark()) addBox(mark->Left, mark->Top, mark->Right, mark->Bottom);
        rendering.PresentPartsInto(large_.data(), width, 0, 0, shownPicture_, controls, parts);
    } else if (rendering.ShownFrame()) {
        // At the picture's own size the frame over it goes into a copy of it, which the canvas
        // shows instead; what the page keeps as the game's picture stays as the game drew it.
        large_ = shownPicture_;
        rendering.DrawFrameInto(large_.data(), Canvas::kWidth, 0, 0);
        parts.push_back(PictureRect{0, 0, width, height});
    }
    shownControls_ = controls;
    if (parts.empty()) {
        velmor_web_show(shownPicture_.data(), nullptr, 0, 0, 0, 0, 0, 0);
        return;
    }
    // What the canvas is given: the box around the parts, every pixel of it opaque.
    int x0 = width;
    int y0 = height;
    int x1 = 0;
    int y1 = 0;
    for (const PictureRect& part : parts) {
        const int left = std::clamp(part.Left, 0, width);
        const int top = std::clamp(part.Top, 0, height);
        const int right = std::clamp(part.Left + part.Width, 0, width);
        const int bottom = std::clamp(part.Top + part.Height, 0, height);
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = large_.data() + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = left; x < right; ++x) row[x] |= 0xFF000000u;
        }
        x0 = std::min(x0, left);
        y0 = std::min(y0, top);
        x1 = std::max(x1, right);
        y1 = std::max(y1, bottom);
    }
    velmor_web_show(shownPicture_.data(), large_.data(), width, height, x0, y0, std::max(0, x1 - x0),
                    std::max(0, y1 - y0));
}

void WebApplication::ShowError(const std::string& text) {
    // Kept in the browser's console as well, where a player reporting a problem can copy it from.
    std::fprintf(stderr, "velmor: %s\n", text.c_str());
    const std::string title = form_ == nullptr || form_->Caption.empty() ? std::string("Error") : form_->Caption;
    velmor_web_error_box(title.c_str(), text.c_str());
}

std::unique_ptr<MediaPlayer> WebApplication::CreateMediaPlayer() { return std::make_unique<WebMediaPlayer>(*this); }

void WebApplication::AfterFirstPicture(std::function<void()> work) {
    if (shown_) {
        work();
        return;
    }
    afterFirstPicture_.push_back(std::move(work));
}

double WebApplication::DrawingTimeMs(const std::function<void()>& draw, int runs) {
    if (runs <= 0) {
        return 0.0;
    }
    // The page shows nothing while this runs, so it stops once it has timed enough runs to tell.
    constexpr double kLongestMs = 10.0;
    draw();
    const double start = emscripten_get_now();
    double elapsed = 0.0;
    int done = 0;
    while (done < runs && elapsed < kLongestMs) {
        draw();
        ++done;
        elapsed = emscripten_get_now() - start;
    }
    return elapsed / done;
}

double WebApplication::PresentTimeMs(const Form& /*form*/) {
    // Every picture is put in a browser frame of its own. Handed over just after a frame began, it
    // waits for the next one and then stands for a whole frame before the next picture can replace
    // it, and whatever is drawn meanwhile is hidden in that wait: one presentation takes up to two
    // frame intervals of the game's time. On a display of 60 frames a second the pictures thus
    // pace a slide by themselves (a cell in four frames, 67 ms), and the pauses draw nothing in
    // vain; on faster displays they still fill what the frames leave.
    return 2.0 * velmor_web_frame_interval();
}

void WebApplication::SetClipboardText(const std::string& utf8) {
    Application::SetClipboardText(utf8);
    velmor_web_set_clipboard(utf8.c_str());
}

bool WebApplication::SaveSharedFile(const std::string& path, std::chrono::milliseconds patience,
                                    const std::function<void()>& save) {
    const std::string fullPath = path.empty() || path[0] == '/' ? path : CurrentDirectory() + "/" + path;
    std::array<char, kProblemSize> problem{};
    std::string firstProblem;
    const int taken =
        velmor_web_lock_fetch(fullPath.c_str(), static_cast<double>(patience.count()), problem.data(), kProblemSize);
    if (taken > 0) {
        return false;
    }
    if (taken < 0) {
        firstProblem = problem.data();
    }
    try {
        save();
    } catch (...) {
        velmor_web_store_unlock(fullPath.c_str(), problem.data(), kProblemSize);
        throw;
    }
    if (velmor_web_store_unlock(fullPath.c_str(), problem.data(), kProblemSize) != 0 && firstProblem.empty()) {
        firstProblem = problem.data();
    }
    if (!firstProblem.empty() && !storageProblemTold_) {
        storageProblemTold_ = true;
        ShowError("The browser's storage could not keep " + path + ": " + firstProblem +
                  ". The high scores are kept while this page stays open, and every later save tries again.");
    }
    return true;
}

void WebApplication::AskHintWorker(std::uint64_t question, const std::string& bytes) {
    // The page numbers its events with 32-bit integers; a game asks far fewer questions.
    velmor_web_hint_ask(static_cast<int>(question & 0x7fffffffu), bytes.data(), static_cast<int>(bytes.size()));
}

void WebApplication::DropHintWorkerQuestion() { velmor_web_hint_drop(); }

void WebApplication::AddPlayer(WebMediaPlayer* player) { players_.push_back(player); }

void WebApplication::RemovePlayer(WebMediaPlayer* player) {
    players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
}

void ShowWebStartupError(const std::string& text) {
    std::fprintf(stderr, "velmor: %s\n", text.c_str());
    velmor_web_error_box("Velmor", text.c_str());
}

}  // namespace velmor::platform
