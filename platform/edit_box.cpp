// The single-line text box: selection, editing keys, typed and pasted text, the clipboard, the
// caret's blinking, focus rules and drawing.
#include "platform/edit_box.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "common/key_codes.h"
#include "platform/application.h"
#include "platform/error.h"
#include "platform/form.h"
#include "platform/raster.h"
#include "platform/text_codec.h"

namespace velmor::platform {
namespace {

// The sunken border is two pixels each side, and the text keeps one more pixel from its left edge.
constexpr int kBorder = 2;
constexpr int kTextMargin = 1;

bool IsControl(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 32 || byte == 127;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Word boundaries for Ctrl with Left and Right: a word is a run of characters that are not blanks.
int PreviousWordStart(const std::string& text, int position) {
    while (position > 0 && IsBlank(text[static_cast<std::size_t>(position - 1)])) --position;
    while (position > 0 && !IsBlank(text[static_cast<std::size_t>(position - 1)])) --position;
    return position;
}

int NextWordStart(const std::string& text, int position) {
    const int length = static_cast<int>(text.size());
    while (position < length && !IsBlank(text[static_cast<std::size_t>(position)])) ++position;
    while (position < length && IsBlank(text[static_cast<std::size_t>(position)])) ++position;
    return position;
}

// How far the text is shifted left so that the caret stays inside the box.
int ScrollFor(FontLibrary& fonts, const FontSpec& font, const std::string& text, int caret, int innerWidth) {
    const int caretX = fonts.TextWidth(font, std::string_view(text).substr(0, static_cast<std::size_t>(caret)));
    return std::max(0, caretX - (innerWidth - 1));
}

}  // namespace

EditBox::EditBox(Form& owner) : owner_(owner), blink_(owner.App()) {
    blink_.SetInterval(kBlinkMs);
    blink_.OnTimer = [this] { BlinkTick(); };
}

void EditBox::SetText(std::string_view text) {
    text_.assign(text);
    caret_ = static_cast<int>(text_.size());
    anchor_ = caret_;
}

int EditBox::SelStart() const { return std::min(anchor_, caret_); }

int EditBox::SelLength() const { return anchor_ > caret_ ? anchor_ - caret_ : caret_ - anchor_; }

std::string EditBox::SelectedText() const {
    assert(SelectionInText());
    return text_.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

void EditBox::SetSelection(int anchor, int caret) {
    const int length = static_cast<int>(text_.size());
    anchor_ = std::clamp(anchor, 0, length);
    caret_ = std::clamp(caret, 0, length);
}

void EditBox::SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

void EditBox::SetEnabled(bool enabled) {
    if (!enabled && Focused()) owner_.SetFocus(nullptr);
    enabled_ = enabled;
}

void EditBox::SetVisible(bool visible) {
    if (!visible && Focused()) owner_.SetFocus(nullptr);
    visible_ = visible;
}

bool EditBox::Focused() const { return owner_.FocusedControl() == this; }

bool EditBox::Contains(int x, int y) const {
    return x >= Left && y >= Top && static_cast<long long>(x) < static_cast<long long>(Left) + Width &&
           static_cast<long long>(y) < static_cast<long long>(Top) + Height;
}

void EditBox::FocusEntered(bool byMouse) {
    if (!byMouse) SelectAll();
    RestartBlink();
}

void EditBox::FocusLeft() {
    selecting_ = false;
    blink_.SetEnabled(false);
    caretShown_ = true;
}

void EditBox::RestartBlink() {
    caretShown_ = true;
    blinkTicksLeft_ = kBlinkForMs / kBlinkMs;
    // Re-enabling starts a fresh interval, so the caret stays shown for a whole one after input.
    blink_.SetEnabled(false);
    blink_.SetEnabled(Focused());
}

void EditBox::BlinkTick() {
    if (!Focused() || --blinkTicksLeft_ <= 0) {
        caretShown_ = true;
        blink_.SetEnabled(false);
        return;
    }
    caretShown_ = !caretShown_;
}

void EditBox::MoveCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    if (!extend) anchor_ = caret_;
}

void EditBox::KeyDown(std::uint16_t key, bool shift, bool ctrl) {
    if (OnKeyDown) OnKeyDown(key);
    // The handler may have taken the box's focus away (the name box hands it to the window); a
    // disabled box edits nothing.
    if (!enabled_) return;
    RestartBlink();
    const int length = static_cast<int>(text_.size());
    const bool selection = anchor_ != caret_;
    switch (key) {
        case keys::kKeyLeft:
            if (ctrl) {
                MoveCaret(PreviousWordStart(text_, caret_), shift);
            } else if (selection && !shift) {
                MoveCaret(SelStart(), false);  // an arrow first collapses the selection to its side
            } else {
                MoveCaret(caret_ - 1, shift);
            }
            break;
        case keys::kKeyRight:
            if (ctrl) {
                MoveCaret(NextWordStart(text_, caret_), shift);
            } else if (selection && !shift) {
                MoveCaret(SelStart() + SelLength(), false);
            } else {
                MoveCaret(caret_ + 1, shift);
            }
            break;
        case keys::kKeyHome: MoveCaret(0, shift); break;
        case keys::kKeyEnd: MoveCaret(length, shift); break;
        case keys::kKeyBackspace:
            if (selection) {
                DeleteSelection();
            } else if (caret_ > 0) {
                text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
                MoveCaret(caret_ - 1, false);
            }
            break;
        case keys::kKeyDelete:
            if (shift && !ctrl) {
                CopySelection();  // Shift+Delete cuts
                DeleteSelection();
            } else if (selection) {
                DeleteSelection();
            } else if (caret_ < length) {
                text_.erase(static_cast<std::size_t>(caret_), 1);
            }
            break;
        case keys::kKeyInsert:
            if (ctrl && !shift) {
                CopySelection();
            } else if (shift && !ctrl) {
                PasteFromClipboard();
            }
            break;
        case keys::kKeyA:
            if (ctrl && !shift) SelectAll();
            break;
        case keys::kKeyC:
            if (ctrl && !shift) CopySelection();
            break;
        case keys::kKeyX:
            if (ctrl && !shift) {
                CopySelection();
                DeleteSelection();
            }
            break;
        case keys::kKeyV:
            if (ctrl && !shift) PasteFromClipboard();
            break;
        default: break;
    }
}

void EditBox::KeyPress(char ch) {
    if (OnKeyPress) OnKeyPress(ch);
    // A null character is the handler's way of refusing the key; control characters (Backspace,
    // Enter, Tab, Esc, and those Ctrl with a letter types) are keys, not text, and are handled
    // on key-down.
    if (ch == '\0' || IsControl(ch) || !enabled_) return;
    RestartBlink();
    ReplaceSelection(std::string_view(&ch, 1));
}

void EditBox::KeyUp(std::uint16_t key) {
    if (OnKeyUp) OnKeyUp(key);
}

void EditBox::Paste(std::string_view text) {
    std::string pasted(text);
    if (OnPaste) OnPaste(pasted);
    // A single-line box takes the first line only, and no other control characters.
    const auto lineEnd = pasted.find_first_of("\r\n");
    if (lineEnd != std::string::npos) pasted.erase(lineEnd);
    pasted.erase(std::remove_if(pasted.begin(), pasted.end(), IsControl), pasted.end());
    if (!enabled_) return;
    RestartBlink();
    // Nothing to paste leaves the selection as it was, rather than deleting it.
    if (pasted.empty()) return;
    ReplaceSelection(pasted);
}

void EditBox::PasteFromClipboard() {
    const std::string clipboard = owner_.App().ClipboardText();
    if (!clipboard.empty()) Paste(Utf8ToCp1251(clipboard));
}

void EditBox::CopySelection() const {
    // Copying nothing leaves the clipboard as it was, as other programs do.
    if (SelLength() > 0) owner_.App().SetClipboardText(Cp1251ToUtf8(SelectedText()));
}

void EditBox::DeleteSelection() {
    const int start = SelStart();
    text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
    MoveCaret(start, false);
}

void EditBox::ReplaceSelection(std::string_view text) {
    SetSelection(anchor_, caret_);
    DeleteSelection();
    std::size_t room = text.size();
    if (MaxLength > 0) {
        const auto limit = static_cast<std::size_t>(MaxLength);
        room = text_.size() >= limit ? 0 : std::min(room, limit - text_.size());
    }
    text_.insert(static_cast<std::size_t>(caret_), text.substr(0, room));
    MoveCaret(caret_ + static_cast<int>(room), false);
}

int EditBox::BoundaryAt(int x) const {
    const int caret = std::clamp(caret_, 0, static_cast<int>(text_.size()));
    try {
        FontLibrary& fonts = FontLibrary::Instance();
        const int innerWidth = Width - 2 * kBorder - kTextMargin;
        const int origin = Left + kBorder + kTextMargin - ScrollFor(fonts, Font, text_, caret, innerWidth);
        const long long wanted = static_cast<long long>(x) - origin;
        int best = 0;
        long long bestDistance = wanted < 0 ? -wanted : wanted;
        long long position = 0;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            position += fonts.TextWidth(Font, std::string_view(text_).substr(i, 1));
            const long long distance = wanted > position ? wanted - position : position - wanted;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i + 1);
            }
        }
        return best;
    } catch (const Error&) {
        // Without its font the box cannot tell where the characters are; the caret stays put.
        return caret;
    }
}

void EditBox::MouseDown(int x, int /*y*/, bool shift, int clicks) {
    RestartBlink();
    const int boundary = BoundaryAt(x);
    if (clicks >= 3) {
        SelectAll();
        selecting_ = false;
        return;
    }
    if (clicks == 2) {
        // The word under the pointer: the run of blanks or of other characters around the
        // character the pointer is on, or, past the end of the text, the last one.
        const int length = static_cast<int>(text_.size());
        int start = std::min(boundary, length);
        if (start == length && start > 0) --start;
        int end = start;
        if (length > 0) {
            const bool blank = IsBlank(text_[static_cast<std::size_t>(start)]);
            while (start > 0 && IsBlank(text_[static_cast<std::size_t>(start - 1)]) == blank) --start;
            while (end < length && IsBlank(text_[static_cast<std::size_t>(end)]) == blank) ++end;
        }
        SetSelection(start, end);
        selecting_ = false;
        return;
    }
    MoveCaret(boundary, shift);
    selecting_ = true;
}

void EditBox::MouseMove(int x, int /*y*/) {
    if (!selecting_ || !enabled_) return;
    RestartBlink();
    MoveCaret(BoundaryAt(x), true);
}

void EditBox::MouseUp() { selecting_ = false; }

bool EditBox::SelectionInText() const {
    const int length = static_cast<int>(text_.size());
    return anchor_ >= 0 && anchor_ <= length && caret_ >= 0 && caret_ <= length;
}

void EditBox::Render(Surface& surface) const {
    assert(SelectionInText());
    if (!visible_ || Width <= 0 || Height <= 0) return;
    const std::int64_t left = Left;
    const std::int64_t top = Top;
    const std::int64_t right = left + Width;
    const std::int64_t bottom = top + Height;
    FillRect(surface, left, top, right, bottom, Color & 0x00FFFFFF);
    // A sunken edge: dark above and to the left, light below and to the right.
    FillRect(surface, left, top, right - 1, top + 1, clGray);
    FillRect(surface, left, top, left + 1, bottom - 1, clGray);
    FillRect(surface, left + 1, top + 1, right - 2, top + 2, clBlack);
    FillRect(surface, left + 1, top + 1, left + 2, bottom - 2, clBlack);
    FillRect(surface, left, bottom - 1, right, bottom, clWhite);
    FillRect(surface, right - 1, top, right, bottom, clWhite);
    FillRect(surface, left + 1, bottom - 2, right - 1, bottom - 1, clSilver);
    FillRect(surface, right - 2, top + 1, right - 1, bottom - 1, clSilver);

    // The text and the caret are drawn inside the border only.
    Surface inner = surface;
    inner.ClipLeft = static_cast<int>(std::clamp<std::int64_t>(left + kBorder, surface.ClipLeft, surface.ClipRight));
    inner.ClipTop = static_cast<int>(std::clamp<std::int64_t>(top + kBorder, surface.ClipTop, surface.ClipBottom));
    inner.ClipRight = static_cast<int>(std::clamp<std::int64_t>(right - kBorder, inner.ClipLeft, surface.ClipRight));
    inner.ClipBottom = static_cast<int>(std::clamp<std::int64_t>(bottom - kBorder, inner.ClipTop, surface.ClipBottom));
    try {
        FontLibrary& fonts = FontLibrary::Instance();
        FontSpec font = Font;
        if (!enabled_) font.Color = clGray;
        const int lineHeight = fonts.LineHeight(font);
        const int innerWidth = Width - 2 * kBorder - kTextMargin;
        const int length = static_cast<int>(text_.size());
        const int caret = std::clamp(caret_, 0, length);
        const int origin = Left + kBorder + kTextMargin - ScrollFor(fonts, font, text_, caret, innerWidth);
        const int textTop = Top + (Height - lineHeight) / 2;
        const std::int64_t lineBottom = static_cast<std::int64_t>(textTop) + lineHeight;
        auto xOf = [&](int position) -> std::int64_t {
            return origin +
                   fonts.TextWidth(font, std::string_view(text_).substr(0, static_cast<std::size_t>(position)));
        };
        fonts.DrawGlyphs(inner, origin, textTop, font, text_);
        if (!Focused()) return;
        // The selection shows only while the box has the focus: white letters on navy, drawn
        // as the whole text again clipped to the selection, so that the letters stand exactly
        // where they stood.
        const int selStart = std::clamp(SelStart(), 0, length);
        const int selEnd = std::clamp(SelStart() + SelLength(), 0, length);
        if (selEnd > selStart) {
            Surface selected = inner;
            selected.ClipLeft =
                static_cast<int>(std::clamp<std::int64_t>(xOf(selStart), inner.ClipLeft, inner.ClipRight));
            selected.ClipRight =
                static_cast<int>(std::clamp<std::int64_t>(xOf(selEnd), selected.ClipLeft, inner.ClipRight));
            selected.ClipTop = static_cast<int>(std::clamp<std::int64_t>(textTop, inner.ClipTop, inner.ClipBottom));
            selected.ClipBottom =
                static_cast<int>(std::clamp<std::int64_t>(lineBottom, selected.ClipTop, inner.ClipBottom));
            FillRect(selected, selected.ClipLeft, selected.ClipTop, selected.ClipRight, selected.ClipBottom, clNavy);
            FontSpec highlighted = font;
            highlighted.Color = clWhite;
            fonts.DrawGlyphs(selected, origin, textTop, highlighted, text_);
        }
        if (caretShown_) {
            const std::int64_t caretX = xOf(caret);
            FillRect(inner, caretX, textTop, caretX + 1, lineBottom, font.Color & 0x00FFFFFF);
        }
    } catch (const Error&) {
        // A box whose font is missing still shows its frame; the error itself is reported where
        // the canvas first needs the font.
    }
}

}  // namespace velmor::platform
