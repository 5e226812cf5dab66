// Tests of the form's event routing, the error box, presenting and the composed screen.
#include "platform/form.h"

#include <gtest/gtest.h>

#include "game/layout.h"
#include "platform/edit_box.h"
#include "platform/error.h"
#include "tests/platform/fake_application.h"
#include "tests/platform/log_form.h"

namespace velmor::platform {
namespace {

// Sends events to a LogForm through its Dispatch methods and checks where they end up. The form
// either passes an event to its edit box or handles it itself; the log shows which, while the
// FakeApplication counts presented frames and keeps error texts. Key events follow the focus, and
// a mouse release follows the press before it. TakeLog empties the log, so a comparison covers
// only the events since the last call. The application is declared before the form built with it,
// so it also outlives the form.
class FormTest : public ::testing::Test {
protected:
    FormTest() : form(app) {}
    std::vector<std::string> TakeLog() { return std::exchange(form.Log, {}); }
    testing::FakeApplication app;
    testing::LogForm form;
};

using Log = std::vector<std::string>;

TEST_F(FormTest, KeysGoToTheFocusedBoxOrElseToTheForm) {
    form.DispatchActivate();
    ASSERT_EQ(form.FocusedControl(), &form.Edit1);
    TakeLog();
    form.DispatchKeyDown(65, {});
    form.DispatchChar('a');
    form.DispatchKeyUp(65, {});
    EXPECT_EQ(TakeLog(), (Log{"box down 65", "box char 97", "box up 65"}));
    // The activation gave the box the focus with its text selected, so the key replaced it.
    EXPECT_EQ(form.Edit1.Text(), "a");

    form.SetFocus(nullptr);
    form.DispatchKeyDown(40, {false, true, false});
    form.DispatchChar('b');
    form.DispatchKeyUp(40, {});
    EXPECT_EQ(TakeLog(), (Log{"down 40 ctrl", "char 98", "up 40"}));
    EXPECT_EQ(form.Edit1.Text(), "a");
}

TEST_F(FormTest, HandoverInsideTheBoxKeyHandlerSendsTheReleaseToTheForm) {
    form.Edit1.OnKeyDown = [this](std::uint16_t&) {
        // Disabling the focused box drops the focus, and enabling it does not give it back. The
        // form picks the target anew for each key event, so the press of key 13 reaches the box
        // but its release reaches the form.
        form.Edit1.SetEnabled(false);
        form.Edit1.SetEnabled(true);
    };
    form.FocusFirstControl();
    form.DispatchKeyDown(13, {});
    EXPECT_EQ(form.FocusedControl(), nullptr);
    form.DispatchKeyUp(13, {});
    EXPECT_EQ(TakeLog(), (Log{"up 13"}));
}

TEST_F(FormTest, PasteReachesOnlyAFocusedBox) {
    form.DispatchPaste("xy");
    EXPECT_EQ(form.Edit1.Text(), "NoName");
    form.FocusFirstControl();
    form.DispatchPaste("xy");
    EXPECT_EQ(form.Edit1.Text(), "xy");  // in place of the text the focus selected
}

TEST_F(FormTest, PressOnTheBoxFocusesItAndItsReleaseStaysThere) {
    form.DispatchMouseDown(MouseButton::Left, {}, 100, 450);
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
    // The point lies outside the box, yet nothing is logged: the press decided who gets the
    // release.
    form.DispatchMouseUp(MouseButton::Left, {}, 300, 300);
    EXPECT_TRUE(TakeLog().empty());

    // A press on the window goes to the form, and so does its release, even over the box.
    form.DispatchMouseDown(MouseButton::Left, {}, 300, 300);
    form.DispatchMouseUp(MouseButton::Left, {}, 100, 450);
    EXPECT_EQ(TakeLog(), (Log{"press left 300 300", "release left 100 450"}));
    EXPECT_EQ(form.FocusedControl(), &form.Edit1) << "a press on the window leaves the focus to the form's handler";
}

TEST_F(FormTest, PressOnAHiddenOrDisabledBoxGoesToTheForm) {
    struct Case {
        bool visible;
        bool enabled;
    };
    // The box's first and last pixels, and the column just past it.
    const game::Box b = game::kNameBox;
    const std::string first = std::to_string(b.Left) + " " + std::to_string(b.Top);
    const std::string last = std::to_string(b.Right - 1) + " " + std::to_string(b.Bottom - 1);
    const std::string past = std::to_string(b.Right) + " " + std::to_string(b.Top + 10);
    for (const auto& c : {Case{false, true}, Case{true, false}}) {
        form.Edit1.SetVisible(c.visible);
        form.Edit1.SetEnabled(c.enabled);
        form.DispatchMouseDown(MouseButton::Left, {}, b.Left, b.Top);
        form.DispatchMouseUp(MouseButton::Middle, {}, b.Right - 1, b.Bottom - 1);
        EXPECT_EQ(TakeLog(), (Log{"press left " + first, "release middle " + last}));
        EXPECT_EQ(form.FocusedControl(), nullptr);
    }
    // The box's last column and row still belong to it; the pixels past them do not.
    form.Edit1.SetVisible(true);
    form.Edit1.SetEnabled(true);
    // Right and Bottom are exclusive: a press at x = b.Right goes to the form, while one at
    // b.Right - 1 goes to the box, which adds nothing to the log and takes the focus.
    form.DispatchMouseDown(MouseButton::Left, {}, b.Right, b.Top + 10);
    form.DispatchMouseUp(MouseButton::Left, {}, b.Right, b.Top + 10);
    form.DispatchMouseDown(MouseButton::Left, {}, b.Right - 1, b.Bottom - 1);
    form.DispatchMouseUp(MouseButton::Left, {}, b.Right - 1, b.Bottom - 1);
    EXPECT_EQ(TakeLog(), (Log{"press left " + past, "release left " + past}));
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
}

TEST_F(FormTest, ActivationGivesTheFocusToTheFirstControlOnlyWhenNoneHasIt) {
    testing::LogForm other(app);
    EditBox second(other);
    other.AddControl(second);
    // Tab order skips a control that cannot take the focus.
    other.Edit1.SetEnabled(false);
    other.DispatchActivate();
    EXPECT_EQ(other.FocusedControl(), &second);

    form.DispatchActivate();
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
    form.DispatchDeactivate();
    // Takes the focus away while the window is inactive, so the next activation finds no control
    // focused and gives it to the first one again.
    form.Edit1.SetEnabled(false);
    form.Edit1.SetEnabled(true);
    form.DispatchActivate();
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
    EXPECT_EQ(TakeLog(), (Log{"activate", "deactivate", "activate"}));
}

TEST_F(FormTest, ActivationAfterAnErrorBoxOfOurOwnLeavesTheFocusWithTheWindow) {
    form.SetFocus(nullptr);
    form.DispatchDeactivate();
    // With false the activation is still logged but leaves the focus empty; the call with true
    // further down fills it.
    form.DispatchActivate(false);
    EXPECT_EQ(form.FocusedControl(), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"deactivate", "activate"}));
    // Another program in between: the name box takes the focus again.
    form.DispatchDeactivate();
    form.DispatchActivate(true);
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
}

TEST_F(FormTest, AnErrorInAHandlerIsShownAndEndsOnlyThatHandler) {
    form.FailPaint = true;
    // The failed paint is still presented, so three dispatches, two of them failing, end with
    // Presents at 3.
    form.DispatchPaint();
    EXPECT_EQ(app.Errors, (std::vector<std::string>{"ab03.bmp: file not found"}));
    EXPECT_EQ(app.Presents, 1);
    form.FailPaint = false;
    form.DispatchPaint();
    form.DispatchHandler([] { throw std::runtime_error("music: no such file"); });
    EXPECT_EQ(app.Errors.size(), 2u);
    EXPECT_EQ(app.Errors.back(), "music: no such file");
    EXPECT_EQ(TakeLog(), (Log{"paint", "paint"}));
    EXPECT_EQ(app.Presents, 3);
}

TEST_F(FormTest, EveryDispatchPresentsAndNothingRunsAfterTheEnd) {
    form.DispatchCreate();
    form.DispatchPaint();
    form.Flush();
    EXPECT_EQ(app.Presents, 3);
    // Once Terminate is called, even the dispatch it was called from does not present, and those
    // after it neither log nor present.
    form.DispatchHandler([this] { app.Terminate(); });
    EXPECT_EQ(app.Presents, 3) << "an ended program shows nothing more";
    form.DispatchPaint();
    form.DispatchKeyDown(27, {});
    form.DispatchMouseDown(MouseButton::Left, {}, 1, 1);
    form.DispatchActivate();
    EXPECT_EQ(TakeLog(), (Log{"create", "paint"}));
    EXPECT_EQ(app.Presents, 3);
}

TEST_F(FormTest, AHeldFrameWaitsForTheNextFlushOrTheEndOfTheHandler) {
    form.DispatchHandler([this] {
        // HoldFrame makes the next Flush pass without presenting. It works as a flag, not a count,
        // so two holds in a row still swallow one flush.
        form.HoldFrame();
        form.Flush();
        EXPECT_EQ(app.Presents, 0) << "the held frame is not shown alone";
        form.Flush();
        EXPECT_EQ(app.Presents, 1) << "the next flush shows it with what followed";
        form.HoldFrame();
        form.HoldFrame();
        form.Flush();
        EXPECT_EQ(app.Presents, 1);
        form.Flush();
        EXPECT_EQ(app.Presents, 2) << "holding twice still holds one flush";
        // Held with no flush to follow: the end of the handler presents anyway, taking the count
        // from 2 to 3.
        form.HoldFrame();
    });
    EXPECT_EQ(app.Presents, 3) << "a handler's last picture is always shown";
    // The flush presents the fourth frame and the handler's end the fifth; a hold carried over
    // would swallow the flush and leave the count at 4.
    form.DispatchHandler([this] { form.Flush(); });
    EXPECT_EQ(app.Presents, 5) << "nothing held is left over from the handler before";
}

TEST_F(FormTest, ScreenShowsTheBoxAboveTheCanvasWithoutChangingIt) {
    // Pen and brush share one colour so that the rectangle's outline is red too, and the silver
    // found below can only come from the box.
    form.Canvas.Brush.Color = clRed;
    form.Canvas.Pen.Color = clRed;
    form.Canvas.Rectangle(0, 0, 692, 533);
    const std::vector<TColor> screen = form.ComposeScreen();
    ASSERT_EQ(screen.size(), form.Canvas.Pixels().size());
    auto at = [&](int x, int y) { return screen[static_cast<std::size_t>(y) * Canvas::kWidth + x]; };
    EXPECT_EQ(at(150, 455), clSilver);
    EXPECT_EQ(at(60, 455), clRed);
    EXPECT_EQ(at(167, 455), clRed);
    EXPECT_EQ(form.Canvas.Pixel(150, 455), clRed) << "the box is no part of the canvas";
    // A picture kept from an earlier frame is composed over completely.
    std::vector<TColor> kept(7, clBlue);
    // The kept picture starts with 7 pixels, so composing must also bring it to the full screen
    // size.
    form.ComposeScreen(kept);
    EXPECT_EQ(kept, screen);
    form.Edit1.SetVisible(false);
    EXPECT_EQ(form.ComposeScreen(), form.Canvas.Pixels());
    // Here the kept picture already has the right size but still shows the box, so its old pixels
    // must be replaced by the canvas's.
    form.ComposeScreen(kept);
    EXPECT_EQ(kept, form.Canvas.Pixels());
}

}  // namespace
}  // namespace velmor::platform
