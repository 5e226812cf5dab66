// The name box as a player edits it in the game window: selection, typing over it, the clipboard,
// presses on the box, and where the keyboard focus ends up.
#include <gtest/gtest.h>

#include "platform/font_library.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using platform::MouseButton;
using platform::ShiftState;

constexpr std::uint16_t kBack = 8;
constexpr std::uint16_t kEnd = 35;
constexpr std::uint16_t kHome = 36;
constexpr std::uint16_t kInsert = 45;
constexpr std::uint16_t kDelete = 46;

// One thing the player does: a key (alone, with Shift or with Ctrl held down around it), typed
// or pasted text, a press of the left button on a character boundary of the box, or the window
// losing and regaining the keyboard focus.
struct Step {
    enum Kind { Key, ShiftKey, CtrlKey, Type, Paste, PressAt, ClickAt, Switch } kind;
    std::uint16_t key = 0;
    std::string text;
    int boundary = 0;
};
Step K(std::uint16_t key) { return {Step::Key, key, {}, 0}; }
Step S(std::uint16_t key) { return {Step::ShiftKey, key, {}, 0}; }
Step C(std::uint16_t key) { return {Step::CtrlKey, key, {}, 0}; }
Step T(std::string text) { return {Step::Type, 0, std::move(text), 0}; }
Step P(std::string text) { return {Step::Paste, 0, std::move(text), 0}; }
Step PressAt(int boundary) { return {Step::PressAt, 0, {}, boundary}; }
Step ClickAt(int boundary) { return {Step::ClickAt, 0, {}, boundary}; }
Step SwitchAwayAndBack() { return {Step::Switch, 0, {}, 0}; }

// The box's characters are all as wide as "N" in its fixed-pitch font; the text starts three
// pixels inside the box (its two-pixel border and a one-pixel margin).
int BoundaryX(const TGameForm& f, int boundary) {
    return f.Edit1.Left + 3 + boundary * platform::FontLibrary::Instance().TextWidth(f.Edit1.Font, "N");
}

void Perform(Game& g, const Step& step) {
    TGameForm& f = *g.form;
    const int y = f.Edit1.Top + f.Edit1.Height / 2;
    switch (step.kind) {
        case Step::Key: g.app.Key(step.key); break;
        case Step::ShiftKey:
            g.app.KeyDown(16, {true, false, false});
            g.app.Key(step.key, {true, false, false});
            g.app.KeyUp(16);
            break;
        case Step::CtrlKey:
            g.app.KeyDown(game::kKeyCtrl, {false, true, false});
            g.app.Key(step.key, {false, true, false});
            g.app.KeyUp(game::kKeyCtrl);
            break;
        case Step::Type: g.app.Type(step.text); break;
        case Step::Paste: g.app.Paste(step.text); break;
        case Step::PressAt: g.app.Press(BoundaryX(f, step.boundary), y, MouseButton::Left); break;
        case Step::ClickAt: g.app.Click(BoundaryX(f, step.boundary), y, MouseButton::Left); break;
        case Step::Switch:
            g.app.Deactivate();
            g.app.Activate();
            break;
    }
}

TEST(NameBoxEditing, KeySequencesFromTheStart) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string text;
        int selStart;
        int selLength;
        bool boxFocused;
        std::string clipboard = {};
    };
    const Case cases[] = {
        {"nothing: the start text is selected", {}, "NoName", 0, 6, true},
        {"typing replaces the start text", {T("Ada")}, "Ada", 3, 0, true},
        {"typed name committed with Enter", {T("Ada"), K(game::kKeyEnter)}, "Ada", 3, 0, false},
        {"Shift+Home then type",
         {K(kEnd), K(game::kKeyLeft), K(game::kKeyLeft), S(kHome), T("Ti")},
         "Time",
         2,
         0,
         true},
        {"Shift+Left twice from the end", {K(kEnd), S(game::kKeyLeft), S(game::kKeyLeft)}, "NoName", 4, 2, true},
        {"Shift+Right, then Shift+End and back",
         {K(kHome), S(game::kKeyRight), S(kEnd), S(game::kKeyLeft)},
         "NoName",
         0,
         5,
         true},
        {"Left collapses the selection to its start", {K(game::kKeyLeft)}, "NoName", 0, 0, true},
        {"Right collapses it to its end", {K(game::kKeyRight)}, "NoName", 6, 0, true},
        {"Ctrl+A then Backspace", {K(kEnd), C('A'), K(kBack)}, "", 0, 0, true},
        {"an emptied box keeps the focus on Enter", {C('A'), K(kBack), K(game::kKeyEnter)}, "", 0, 0, true},
        {"Delete removes the selection",
         {K(kHome), S(game::kKeyRight), S(game::kKeyRight), K(kDelete)},
         "Name",
         0,
         0,
         true},
        {"Backspace without a selection", {K(kEnd), K(kBack)}, "NoNam", 5, 0, true},
        {"a press between characters then type", {PressAt(2), T("X")}, "NoXName", 3, 0, true},
        {"a press past the end", {PressAt(9)}, "NoName", 6, 0, true},
        {"paste over a selection, more than the room left",
         {K(kHome), K(game::kKeyRight), K(game::kKeyRight), S(game::kKeyRight), S(game::kKeyRight), P("ABCDEFGHIJ")},
         "NoABCDEFme",
         8,
         0,
         true},
        {"paste over a selection, less than the room left",
         {K(kHome), K(game::kKeyRight), K(game::kKeyRight), S(game::kKeyRight), S(game::kKeyRight), P("xy")},
         "Noxyme",
         4,
         0,
         true},
        {"paste over the start text", {P("Bob")}, "Bob", 3, 0, true},
        {"paste is filtered", {P("A*b\r\nc")}, "Abc", 3, 0, true},
        {"paste of nothing keeps the selection", {P("**")}, "NoName", 0, 6, true},
        {"cut then paste",
         {K(kHome), S(game::kKeyRight), S(game::kKeyRight), C('X'), K(kEnd), C('V')},
         "NameNo",
         6,
         0,
         true,
         "No"},
        {"copy, then Shift+Insert fills the room left",
         {C('C'), K(kEnd), S(kInsert)},
         "NoNameNoNa",
         10,
         0,
         true,
         "NoName"},
        {"Shift+Delete cuts, Ctrl+Insert copies",
         {K(kEnd), S(game::kKeyLeft), S(game::kKeyLeft), S(kDelete), C(game::kKeyLeft), S(kEnd), C(kInsert)},
         "NoNa",
         0,
         4,
         true,
         "NoNa"},
        {"copying nothing leaves the clipboard", {C('C'), K(kEnd), C('C')}, "NoName", 6, 0, true, "NoName"},
        {"Ctrl+Left and Ctrl+Right go by words",
         {T("Ada Lovela"), C(game::kKeyLeft), S(kHome), C(game::kKeyRight)},
         "Ada Lovela",
         4,
         0,
         true},
        {"a double click selects the word", {T("Ada Lovela"), ClickAt(6), ClickAt(6)}, "Ada Lovela", 4, 6, true},
        {"a triple click selects everything",
         {T("Ada Lovela"), ClickAt(1), ClickAt(1), ClickAt(1)},
         "Ada Lovela",
         0,
         10,
         true},
        {"coming back to the window selects the name again",
         {T("Ada"), K(game::kKeyEnter), SwitchAwayAndBack()},
         "Ada",
         0,
         3,
         true},
        {"coming back, typing replaces the name", {K(game::kKeyEnter), SwitchAwayAndBack(), T("Al")}, "Al", 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        TGameForm& f = *g.form;
        for (const Step& step : c.steps) Perform(g, step);
        EXPECT_EQ(f.Edit1.Text(), c.text);
        EXPECT_EQ(f.Edit1.SelStart(), c.selStart);
        EXPECT_EQ(f.Edit1.SelLength(), c.selLength);
        EXPECT_EQ(f.FocusedControl() == &f.Edit1, c.boxFocused);
        EXPECT_EQ(g.app.ClipboardText(), c.clipboard);
    }
}

TEST(NameBoxEditing, TheNameHandlersStillSeeEveryKeyFirst) {
    Game g;
    TGameForm& f = *g.form;
    // Ctrl+A selects in the box, and the box's handler has seen Ctrl go down and up.
    g.app.KeyDown(game::kKeyCtrl, {false, true, false});
    EXPECT_EQ(f.State.CtrlHeld, 1);
    g.app.Key('A', {false, true, false});
    g.app.KeyUp(game::kKeyCtrl);
    EXPECT_EQ(f.State.CtrlHeld, 0);
    // Shift with a commit key still hands the focus over: the selection keys change no rule.
    g.app.Key(game::kKeyUp, {true, false, false});
    EXPECT_EQ(f.FocusedControl(), nullptr);
    EXPECT_EQ(f.State.NameCommitted, 1);
    EXPECT_EQ(f.Edit1.Text(), "NoName");
}

TEST(NameBoxEditing, TheClipboardHoldsUtf8AndTheBoxWindows1251) {
    Game g;
    TGameForm& f = *g.form;
    g.app.Type("\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F");  // "Женя" in UTF-8
    EXPECT_EQ(f.Edit1.Text(), "\xC6\xE5\xED\xFF");   // and in Windows-1251
    Perform(g, C('A'));
    Perform(g, C('X'));
    EXPECT_EQ(g.app.ClipboardText(), "\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F");
    EXPECT_EQ(f.Edit1.Text(), "");
    // Pasting converts back; what the code page cannot hold is left out.
    g.app.SetClipboardText("Ян\xE2\x82\xAC\xE4\xB8\xAD");  // with a euro sign (in the code page) and a CJK one (not)
    Perform(g, C('V'));
    EXPECT_EQ(f.Edit1.Text(), "\xDF\xED\x88");
}

TEST(NameBoxEditing, AVictoryRecordsTheTypedNameWithoutTheStartText) {
    Game g;
    TGameForm& f = *g.form;
    g.app.Type("Ada");
    g.app.Key(game::kKeyEnter);
    // Level 2: sliding "O" up puts it under "H", which is the molecule.
    g.app.Key(game::kKeyPgUp);
    g.app.Key(game::kKeySpace);
    ASSERT_EQ(f.State.Level, 2);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyUp);
    ASSERT_EQ(f.State.Solved, 1);
    ASSERT_FALSE(f.State.ScoreTable.empty());
    EXPECT_EQ(f.State.ScoreTable[0].substr(0, 10), "Ada       ");
}

}  // namespace
}  // namespace velmor::app::testing
