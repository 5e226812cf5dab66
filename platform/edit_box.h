// A single-line text box, drawn above the form's canvas, with the ordinary editing keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colors.h"
#include "platform/font_library.h"

namespace velmor::platform {

class Form;

class EditBox {
public:
    explicit EditBox(Form& owner);

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TColor Color = clWhite;
    FontSpec Font;
    int MaxLength = 0;  // 0: no limit

    // The text as Windows-1251 bytes. Setting it directly does not pass through OnKeyPress.
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    int CaretPosition() const { return caret_; }

    bool Enabled() const { return enabled_; }
    // Disabling the box that holds the keyboard focus moves the focus to the window; enabling it
    // again does not give the focus back.
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    // Hiding the focused box also moves the focus to the window.
    void SetVisible(bool visible);
    bool Focused() const;
    bool CanFocus() const { return enabled_ && visible_; }
    bool Contains(int x, int y) const;

    // The handlers the form sets. The key-press handler may replace the character by '\0', which
    // the box then drops.
    std::function<void(std::uint16_t& key)> OnKeyDown;
    std::function<void(char& key)> OnKeyPress;
    std::function<void(std::uint16_t& key)> OnKeyUp;
    // Sees text that reaches the box without being typed (a paste) and may change it.
    std::function<void(std::string& text)> OnPaste;

    // Input while the box holds the focus. KeyDown runs OnKeyDown, then the box's own editing
    // keys (Left, Right, Home, End, Backspace, Delete); KeyPress runs OnKeyPress, then inserts
    // the character at the caret while the text is shorter than MaxLength. Control characters
    // are never inserted.
    void KeyDown(std::uint16_t key, bool shift, bool ctrl);
    void KeyPress(char ch);
    void KeyUp(std::uint16_t key);
    // Inserts text at the caret, cut to MaxLength, after OnPaste has seen it.
    void Paste(std::string_view text);
    // A press on the box: the caret moves to the nearest character boundary.
    void MouseDown(int x, int y);

    // Draws the box (background, sunken border, text, caret when focused) onto a surface.
    void Render(Surface& surface) const;

private:
    void InsertAtCaret(std::string_view text);

    Form& owner_;
    std::string text_;
    int caret_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
};

}  // namespace velmor::platform
