// A single-line text box, drawn above the form's canvas, with the ordinary editing keys, a
// selection, the clipboard and a caret that blinks for a while after each input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colors.h"
#include "platform/font_library.h"
#include "platform/timer.h"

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

    // How the caret blinks: it changes every kBlinkMs and, once kBlinkForMs have passed without
    // input, stays shown, so that a box left alone wakes nothing.
    static constexpr int kBlinkMs = 500;
    static constexpr int kBlinkForMs = 5000;

    // The text as Windows-1251 bytes. Setting it directly does not pass through OnKeyPress; the
    // caret goes to the end and nothing is selected.
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);

    // The selection runs between the anchor and the caret; the caret is the end that moves.
    // SelStart is the selection's first character (the caret when nothing is selected).
    int CaretPosition() const { return caret_; }
    int SelStart() const;
    int SelLength() const;
    std::string SelectedText() const;
    // Places anchor and caret, each clamped to the text.
    void SetSelection(int anchor, int caret);
    void SelectAll();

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

    // The form tells the box when the keyboard focus arrives and leaves. Focus that arrives other
    // than by a mouse press (at startup, when the window is activated again, or given by the
    // program) selects the whole text, so that typing replaces it.
    void FocusEntered(bool byMouse);
    void FocusLeft();
    // Whether the caret is in the visible phase of its blink (it is drawn only while focused).
    bool CaretShown() const { return caretShown_; }

    // The handlers the form sets. The key-press handler may replace the character by '\0', which
    // the box then drops.
    std::function<void(std::uint16_t& key)> OnKeyDown;
    std::function<void(char& key)> OnKeyPress;
    std::function<void(std::uint16_t& key)> OnKeyUp;
    // Sees text that reaches the box without being typed (a paste) and may change it.
    std::function<void(std::string& text)> OnPaste;

    // Input while the box holds the focus. KeyDown runs OnKeyDown first, then the box's own keys:
    // Left, Right, Home and End (with Shift they extend the selection, with Ctrl Left and Right
    // go by words), Backspace and Delete, Ctrl+A, and the clipboard's Ctrl+C, Ctrl+X, Ctrl+V,
    // Ctrl+Insert, Shift+Delete and Shift+Insert. KeyPress runs OnKeyPress, then puts the
    // character in place of the selection while the text has room (MaxLength). Control
    // characters are never inserted.
    void KeyDown(std::uint16_t key, bool shift, bool ctrl);
    void KeyPress(char ch);
    void KeyUp(std::uint16_t key);
    // Puts text in place of the selection, cut to the room MaxLength leaves, after OnPaste has
    // seen it. Only the first line is taken.
    void Paste(std::string_view text);
    // A press of the left button on the box: the caret goes to the character boundary nearest
    // the pointer (with Shift the selection is extended to it); a second press in quick
    // succession selects the word under the pointer, a third the whole text. Moving with the
    // button held selects; the release ends that.
    void MouseDown(int x, int y, bool shift = false, int clicks = 1);
    void MouseMove(int x, int y);
    void MouseUp();
    // Whether a press on the box is being dragged to select.
    bool Selecting() const { return selecting_; }

    // Draws the box (background, sunken border, text, and while focused the selection in white
    // on navy and the caret as a one-pixel line) onto a surface.
    void Render(Surface& surface) const;

private:
    // The caret and the anchor lie on character boundaries of the text, as every edit leaves them.
    bool SelectionInText() const;
    // Replaces the selection by text, cut to the room left; the caret ends after it.
    void ReplaceSelection(std::string_view text);
    void DeleteSelection();
    void CopySelection() const;
    void PasteFromClipboard();
    // Moves the caret; with extend the anchor stays, so that the selection grows or shrinks.
    void MoveCaret(int position, bool extend);
    // The character boundary nearest to a client x, and the character under it.
    int BoundaryAt(int x) const;
    // Any input shows the caret at once and starts its blinking again.
    void RestartBlink();
    void BlinkTick();

    Form& owner_;
    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool selecting_ = false;
    bool caretShown_ = true;
    int blinkTicksLeft_ = 0;
    Timer blink_;
};

}  // namespace velmor::platform
