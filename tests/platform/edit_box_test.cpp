// Tests of the text box: editing keys, typed and pasted text, the length limit, focus and drawing.
#include "platform/edit_box.h"

#include <gtest/gtest.h>

#include "game/layout.h"
#include "platform/form.h"
#include "platform/raster.h"
#include "tests/platform/fake_application.h"
#include "tests/platform/log_form.h"

namespace velmor::platform {
namespace {

constexpr std::uint16_t kBack = 8;
constexpr std::uint16_t kEnd = 35;
constexpr std::uint16_t kHome = 36;
constexpr std::uint16_t kLeft = 37;
constexpr std::uint16_t kRight = 39;
constexpr std::uint16_t kDelete = 46;

class EditBoxTest : public ::testing::Test {
protected:
    EditBoxTest() : form(app), box(form) {
        testing::MakeNameBox(box);
        form.AddControl(box);
        form.FocusFirstControl();
    }
    void Type(std::string_view text) {
        for (char c : text) box.KeyPress(c);
    }
    testing::FakeApplication app;
    Form form;
    EditBox box;
};

TEST_F(EditBoxTest, EditingKeysMoveTheCaretAndDelete) {
    struct Case {
        std::vector<std::uint16_t> keys;
        std::string text;
        int caret;
    };
    // Each starts from "NoName" with the caret at the end.
    const Case cases[] = {
        {{kBack}, "NoNam", 5},
        {{kBack, kBack, kBack}, "NoN", 3},
        {{kDelete}, "NoName", 6},
        {{kHome, kDelete}, "oName", 0},
        {{kHome, kBack}, "NoName", 0},
        {{kLeft, kLeft, kBack}, "NoNme", 3},
        {{kHome, kRight, kDelete}, "NName", 1},
        {{kHome, kEnd, kLeft, kDelete}, "NoNam", 5},
        {{kRight, kRight}, "NoName", 6},
        {{kHome, kLeft}, "NoName", 0},
    };
    for (const auto& c : cases) {
        box.SetText("NoName");
        for (auto key : c.keys) box.KeyDown(key, false, false);
        EXPECT_EQ(box.Text(), c.text);
        EXPECT_EQ(box.CaretPosition(), c.caret);
    }
}

TEST_F(EditBoxTest, TypedCharactersInsertAtTheCaretUpToMaxLength) {
    box.KeyDown(kHome, false, false);
    Type("Mr");
    EXPECT_EQ(box.Text(), "MrNoName");
    EXPECT_EQ(box.CaretPosition(), 2);
    Type("\xC6\xB8xyz");  // Cyrillic bytes are characters like any other
    EXPECT_EQ(box.Text(), "Mr\xC6\xB8NoName");
    EXPECT_EQ(box.Text().size(), 10u);
    // Control characters are keys, not text.
    box.SetText("");
    Type(
        "a\r\t\x1B\x08\x7F"
        "b");
    EXPECT_EQ(box.Text(), "ab");
}

TEST_F(EditBoxTest, KeyPressHandlerCanRefuseACharacter) {
    std::string seen;
    box.OnKeyPress = [&](char& key) {
        seen += key;
        if (key == '*') key = '\0';
    };
    box.SetText("");
    Type("a*b");
    EXPECT_EQ(box.Text(), "ab");
    EXPECT_EQ(seen, "a*b");
}

TEST_F(EditBoxTest, KeyHandlersSeeEveryKeyBeforeTheBox) {
    std::vector<std::uint16_t> downs;
    std::vector<std::uint16_t> ups;
    box.OnKeyDown = [&](std::uint16_t& key) { downs.push_back(key); };
    box.OnKeyUp = [&](std::uint16_t& key) { ups.push_back(key); };
    box.SetText("NoName");
    box.KeyDown(17, false, true);
    box.KeyDown(kBack, false, false);
    box.KeyUp(17);
    EXPECT_EQ(downs, (std::vector<std::uint16_t>{17, kBack}));
    EXPECT_EQ(ups, (std::vector<std::uint16_t>{17}));
    EXPECT_EQ(box.Text(), "NoNam");
}

TEST_F(EditBoxTest, PasteGoesThroughOnPasteAndIsCutToMaxLength) {
    box.OnKeyPress = [](char& key) {
        if (key == '*') key = '\0';
    };
    std::string seen;
    box.OnPaste = [&](std::string& text) { seen = text; };
    box.SetText("ab");
    box.KeyDown(kHome, false, false);
    box.Paste("*12345678\r\nsecond line");
    EXPECT_EQ(seen, "*12345678\r\nsecond line");
    // Pasted text is not typed, so the key-press filter does not see it; the first line only, cut
    // to the room left.
    EXPECT_EQ(box.Text(), "*1234567ab");
    EXPECT_EQ(box.CaretPosition(), 8);
    box.Paste("more");
    EXPECT_EQ(box.Text(), "*1234567ab");
    // The handler may change the text.
    box.OnPaste = [](std::string& text) { text = "Z"; };
    box.SetText("");
    box.Paste("anything");
    EXPECT_EQ(box.Text(), "Z");
}

TEST_F(EditBoxTest, TextSetDirectlyIsNotLimited) {
    box.SetText("a name longer than ten");
    EXPECT_EQ(box.Text(), "a name longer than ten");
}

TEST_F(EditBoxTest, DisablingOrHidingTheFocusedBoxMovesTheFocusToTheWindow) {
    ASSERT_TRUE(box.Focused());
    box.SetEnabled(false);
    EXPECT_EQ(form.FocusedControl(), nullptr);
    box.SetEnabled(true);
    EXPECT_FALSE(box.Focused()) << "enabling again must not give the focus back";
    form.SetFocus(&box);
    EXPECT_TRUE(box.Focused());
    box.SetVisible(false);
    EXPECT_EQ(form.FocusedControl(), nullptr);
    // A box that cannot take the focus is not given it.
    form.SetFocus(&box);
    EXPECT_EQ(form.FocusedControl(), nullptr);
    box.SetVisible(true);
    box.SetEnabled(false);
    form.SetFocus(&box);
    EXPECT_EQ(form.FocusedControl(), nullptr);
    // Disabling a box without the focus leaves the focus alone.
    box.SetEnabled(true);
    EditBox other(form);
    form.AddControl(other);
    form.SetFocus(&other);
    box.SetEnabled(false);
    EXPECT_EQ(form.FocusedControl(), &other);
}

TEST_F(EditBoxTest, AClickPutsTheCaretAtTheNearestCharacter) {
    box.MouseDown(box.Left + box.Width - 3, 450);
    EXPECT_EQ(box.CaretPosition(), 6);
    box.MouseDown(box.Left, 450);
    EXPECT_EQ(box.CaretPosition(), 0);
    const int charWidth = FontLibrary::Instance().TextWidth(box.Font, "N");
    box.MouseDown(box.Left + 3 + 2 * charWidth + 1, 450);
    EXPECT_EQ(box.CaretPosition(), 2);
}

TEST_F(EditBoxTest, RenderDrawsBackgroundBorderTextAndCaret) {
    box.SetText("NoName");  // nothing selected
    std::vector<TColor> screen(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, clBlack);
    auto surface = Surface{screen.data(), Canvas::kWidth, Canvas::kHeight, 0, 0, Canvas::kWidth, Canvas::kHeight};
    auto at = [&](const std::vector<TColor>& s, int x, int y) {
        return s[static_cast<std::size_t>(y) * Canvas::kWidth + x];
    };
    box.Render(surface);
    const auto focused = screen;
    // Only the box's own rectangle is drawn.
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x)
            if (!box.Contains(x, y)) {
                ASSERT_EQ(at(focused, x, y), clBlack) << x << "," << y;
            }
    // A sunken edge: dark at the top and left, light at the bottom and right; silver inside.
    const game::Box b = game::kNameBox;
    const int midX = (b.Left + b.Right) / 2;
    const int midY = (b.Top + b.Bottom) / 2;
    EXPECT_EQ(at(focused, b.Left, midY), clGray);
    EXPECT_EQ(at(focused, b.Left + 1, midY), clBlack);
    EXPECT_EQ(at(focused, b.Right - 1, midY), clWhite);
    EXPECT_EQ(at(focused, midX, b.Bottom - 1), clWhite);
    EXPECT_EQ(at(focused, midX, b.Top + 1), clBlack);
    EXPECT_EQ(at(focused, b.Right - 3, b.Top + 3), clSilver);
    int textPixels = 0;
    for (int y = b.Top + 2; y < b.Bottom - 2; ++y)
        for (int x = b.Left + 2; x < b.Right - 2; ++x) textPixels += at(focused, x, y) == clBlack;
    EXPECT_GT(textPixels, 30);

    // Without the focus the caret is gone: the two pictures differ in one column only.
    form.SetFocus(nullptr);
    box.Render(surface);
    int differing = 0;
    int column = -1;
    for (int y = 0; y < Canvas::kHeight; ++y) {
        for (int x = 0; x < Canvas::kWidth; ++x) {
            if (at(focused, x, y) != at(screen, x, y)) {
                ++differing;
                if (column < 0) column = x;
                EXPECT_EQ(x, column);
            }
        }
    }
    EXPECT_GT(differing, 8);
    EXPECT_EQ(column, b.Left + 3 + FontLibrary::Instance().TextWidth(box.Font, "NoName"));

    // A hidden box draws nothing.
    std::vector<TColor> blank(screen.size(), clBlack);
    auto blankSurface = Surface{blank.data(), Canvas::kWidth, Canvas::kHeight, 0, 0, Canvas::kWidth, Canvas::kHeight};
    box.SetVisible(false);
    box.Render(blankSurface);
    EXPECT_EQ(blank, std::vector<TColor>(screen.size(), clBlack));
}

TEST_F(EditBoxTest, FocusFromTheKeyboardSelectsEverythingAndAPressDoesNot) {
    // The fixture gave the box the focus as the window does at startup.
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 6);
    form.SetFocus(nullptr);
    box.SetText("NoName");
    form.FocusFirstControl();  // the window activated again
    EXPECT_EQ(box.SelLength(), 6);
    form.SetFocus(nullptr);
    const int charWidth = FontLibrary::Instance().TextWidth(box.Font, "N");
    form.DispatchMouseDown(MouseButton::Left, {}, box.Left + 3 + 2 * charWidth, 450);
    form.DispatchMouseUp(MouseButton::Left, {}, box.Left + 3 + 2 * charWidth, 450);
    EXPECT_TRUE(box.Focused());
    EXPECT_EQ(box.SelStart(), 2);
    EXPECT_EQ(box.SelLength(), 0);
    // A right-button press gives the focus without selecting or moving the caret.
    form.SetFocus(nullptr);
    box.SetSelection(3, 3);
    form.DispatchMouseDown(MouseButton::Right, {}, box.Left + 5, 450);
    EXPECT_TRUE(box.Focused());
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 0);
}

TEST_F(EditBoxTest, DraggingWithTheLeftButtonSelects) {
    const int charWidth = FontLibrary::Instance().TextWidth(box.Font, "N");
    auto at = [&](int boundary) { return box.Left + 3 + boundary * charWidth; };
    form.DispatchMouseDown(MouseButton::Left, {}, at(4), 450);
    form.DispatchMouseMove(at(1), 460);
    EXPECT_EQ(box.SelStart(), 1);
    EXPECT_EQ(box.SelLength(), 3);
    EXPECT_EQ(box.CaretPosition(), 1);
    // Past the box's edges the selection runs to the ends of the text.
    form.DispatchMouseMove(at(40), 500);
    EXPECT_EQ(box.SelStart(), 4);
    EXPECT_EQ(box.SelLength(), 2);
    form.DispatchMouseUp(MouseButton::Left, {}, at(40), 500);
    form.DispatchMouseMove(at(0), 450);  // the button is up: moving selects nothing more
    EXPECT_EQ(box.SelLength(), 2);
    // Shift with a press extends the selection from its anchor.
    form.DispatchMouseDown(MouseButton::Left, {true, false, false}, at(0), 450);
    form.DispatchMouseUp(MouseButton::Left, {}, at(0), 450);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 4);
    // Moves with no press on the box reach nothing and draw nothing.
    const int presents = app.Presents;
    form.DispatchMouseMove(at(2), 450);
    EXPECT_EQ(app.Presents, presents);
}

TEST_F(EditBoxTest, DoubleAndTripleClicksSelectAWordAndTheText) {
    box.SetText("ab  cde f");
    const int charWidth = FontLibrary::Instance().TextWidth(box.Font, "N");
    struct Case {
        int charIndex;  // the character under the pointer (its middle)
        int clicks;
        int selStart;
        int selLength;
    };
    const Case cases[] = {
        {0, 2, 0, 2}, {1, 2, 0, 2},  {5, 2, 4, 3}, {2, 2, 2, 2},  // blanks select as a run of their own
        {8, 2, 8, 1}, {12, 2, 8, 1},                              // past the end: the last word
        {5, 3, 0, 9},
    };
    for (const Case& c : cases) {
        box.SetSelection(0, 0);
        box.MouseDown(box.Left + 3 + c.charIndex * charWidth + charWidth / 2 - 1, 450, false, c.clicks);
        EXPECT_EQ(box.SelStart(), c.selStart) << c.charIndex << " x" << c.clicks;
        EXPECT_EQ(box.SelLength(), c.selLength) << c.charIndex << " x" << c.clicks;
    }
    box.SetText("");
    box.MouseDown(box.Left + 20, 450, false, 2);
    EXPECT_EQ(box.SelLength(), 0);
}

TEST_F(EditBoxTest, ClipboardKeysUseTheApplicationsClipboardInUtf8) {
    box.SetText("\xC6\xE5\xED\xFF!");  // "Женя!" in Windows-1251
    box.SetSelection(0, 4);
    box.KeyDown('C', false, true);
    EXPECT_EQ(app.ClipboardText(), "\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F");
    box.KeyDown(kEnd, false, false);
    box.KeyDown('V', false, true);
    EXPECT_EQ(box.Text(), "\xC6\xE5\xED\xFF!\xC6\xE5\xED\xFF");
    // Ctrl+Shift+V is no clipboard key.
    box.KeyDown('V', true, true);
    EXPECT_EQ(box.Text().size(), 9u);
    // Paste goes through OnPaste like any text that is not typed.
    box.OnPaste = [](std::string& text) { text = "#"; };
    box.SetText("");
    app.SetClipboardText("anything");
    box.KeyDown(45 /* Insert */, true, false);
    EXPECT_EQ(box.Text(), "#");
}

TEST_F(EditBoxTest, TheSelectionIsDrawnWhiteOnNavyOnlyWhileFocused) {
    std::vector<TColor> screen(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, clBlack);
    auto surface = WholeSurface(screen.data(), Canvas::kWidth, Canvas::kHeight);
    auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * Canvas::kWidth + x]; };
    const int charWidth = FontLibrary::Instance().TextWidth(box.Font, "N");
    const int lineHeight = FontLibrary::Instance().LineHeight(box.Font);
    const int textTop = box.Top + (box.Height - lineHeight) / 2;
    box.SetSelection(2, 4);  // "Na"
    box.Render(surface);
    const int selLeft = box.Left + 3 + 2 * charWidth;
    const int selRight = box.Left + 3 + 4 * charWidth;
    int navy = 0;
    int white = 0;
    for (int y = textTop; y < textTop + lineHeight; ++y) {
        for (int x = selLeft; x < selRight; ++x) {
            navy += at(x, y) == clNavy;
            white += at(x, y) == clWhite;
        }
        // Just outside the selection the box is silver or black text, never navy.
        EXPECT_NE(at(selLeft - 1, y), clNavy);
        EXPECT_NE(at(selRight + 1, y), clNavy);
    }
    EXPECT_GT(navy, (selRight - selLeft) * lineHeight / 2);
    EXPECT_GT(white, 10);
    // The caret, a one-pixel line in the text's colour, stands at the moving end (4).
    for (int y = textTop; y < textTop + lineHeight; ++y) EXPECT_EQ(at(selRight, y), clBlack) << y;
    EXPECT_NE(at(selRight + 1, textTop + 1), clBlack);

    form.SetFocus(nullptr);
    box.Render(surface);
    for (int y = textTop; y < textTop + lineHeight; ++y)
        for (int x = selLeft; x < selRight; ++x) ASSERT_NE(at(x, y), clNavy) << x << "," << y;
}

}  // namespace
}  // namespace velmor::platform
