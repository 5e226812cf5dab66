// The single-line text box: editing keys, typed and pasted text, focus rules and drawing.
#include "platform/edit_box.h"

#include <algorithm>
#include <cstdint>

#include "platform/error.h"
#include "platform/form.h"
#include "platform/raster.h"

namespace velmor::platform {
namespace {

constexpr std::uint16_t kVkBack = 8;
constexpr std::uint16_t kVkEnd = 35;
constexpr std::uint16_t kVkHome = 36;
constexpr std::uint16_t kVkLeft = 37;
constexpr std::uint16_t kVkRight = 39;
constexpr std::uint16_t kVkDelete = 46;

// The sunken border is two pixels each side, and the text keeps one more pixel from its left edge.
constexpr int kBorder = 2;
constexpr int kTextMargin = 1;

bool IsControl(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 32 || byte == 127;
}

}  // namespace

EditBox::EditBox(Form& owner) : owner_(owner) {}

void EditBox::SetText(std::string_view text) {
    text_.assign(text);
    caret_ = static_cast<int>(text_.size());
}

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

void EditBox::KeyDown(std::uint16_t key, bool /*shift*/, bool /*ctrl*/) {
    if (OnKeyDown) OnKeyDown(key);
    // The handler may have taken the box's focus away (the name box hands it to the window); a
    // disabled box edits nothing.
    if (!enabled_) return;
    const int length = static_cast<int>(text_.size());
    switch (key) {
        case kVkLeft: caret_ = std::max(caret_ - 1, 0); break;
        case kVkRight: caret_ = std::min(caret_ + 1, length); break;
        case kVkHome: caret_ = 0; break;
        case kVkEnd: caret_ = length; break;
        case kVkBack:
            if (caret_ > 0) {
                text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
                --caret_;
            }
            break;
        case kVkDelete:
            if (caret_ < length) text_.erase(static_cast<std::size_t>(caret_), 1);
            break;
        default: break;
    }
}

void EditBox::KeyPress(char ch) {
    if (OnKeyPress) OnKeyPress(ch);
    // A null character is the handler's way of refusing the key; control characters (Backspace,
    // Enter, Tab, Esc) are keys, not text, and Backspace is already handled on key-down.
    if (ch == '\0' || IsControl(ch) || !enabled_) return;
    InsertAtCaret(std::string_view(&ch, 1));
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
    InsertAtCaret(pasted);
}

void EditBox::InsertAtCaret(std::string_view text) {
    std::size_t room = text.size();
    if (MaxLength > 0) {
        const auto limit = static_cast<std::size_t>(MaxLength);
        room = text_.size() >= limit ? 0 : std::min(room, limit - text_.size());
    }
    if (room == 0) return;
    caret_ = std::clamp(caret_, 0, static_cast<int>(text_.size()));
    text_.insert(static_cast<std::size_t>(caret_), text.substr(0, room));
    caret_ += static_cast<int>(room);
}

namespace {

// How far the text is shifted left so that the caret stays inside the box.
int ScrollFor(FontLibrary& fonts, const FontSpec& font, const std::string& text, int caret, int innerWidth) {
    const int caretX = fonts.TextWidth(font, std::string_view(text).substr(0, static_cast<std::size_t>(caret)));
    return std::max(0, caretX - (innerWidth - 1));
}

}  // namespace

void EditBox::MouseDown(int x, int /*y*/) {
    caret_ = std::clamp(caret_, 0, static_cast<int>(text_.size()));
    try {
        FontLibrary& fonts = FontLibrary::Instance();
        const int innerWidth = Width - 2 * kBorder - kTextMargin;
        const int origin = Left + kBorder + kTextMargin - ScrollFor(fonts, Font, text_, caret_, innerWidth);
        const int wanted = x - origin;
        int best = 0;
        int bestDistance = wanted < 0 ? -wanted : wanted;
        int position = 0;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            position += fonts.TextWidth(Font, std::string_view(text_).substr(i, 1));
            const int distance = wanted > position ? wanted - position : position - wanted;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i + 1);
            }
        }
        caret_ = best;
    } catch (const Error&) {
        // Without its font the box cannot tell where the characters are; the caret stays put.
    }
}

void EditBox::Render(Surface& surface) const {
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
        const int caret = std::clamp(caret_, 0, static_cast<int>(text_.size()));
        const int origin = Left + kBorder + kTextMargin - ScrollFor(fonts, font, text_, caret, innerWidth);
        const int textTop = Top + (Height - lineHeight) / 2;
        fonts.DrawGlyphs(inner, origin, textTop, font, text_);
        if (Focused()) {
            const std::int64_t caretX =
                origin + fonts.TextWidth(font, std::string_view(text_).substr(0, static_cast<std::size_t>(caret)));
            FillRect(inner, caretX, textTop, caretX + 1, static_cast<std::int64_t>(textTop) + lineHeight,
                     font.Color & 0x00FFFFFF);
        }
    } catch (const Error&) {
        // A box whose font is missing still shows its frame; the error itself is reported where
        // the canvas first needs the font.
    }
}

}  // namespace velmor::platform
