// The headless backend's event delivery: posted events between handlers, injected input, the end.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/headless/headless_application.h"
#include "tests/events/started_form.h"

namespace velmor::platform::testing {
namespace {

using Log = std::vector<std::string>;

using HeadlessApplicationTest = StartedFormTest;

// Makes its own application and form, because the fixture hands its tests a form whose startup is
// already over. Run returns once startup is done, and the test then drives the application by
// direct calls.
TEST(HeadlessStartup, ShowsTheWindowWithTheFocusInTheFirstControlAndPaintsOnce) {
    HeadlessApplication app;
    LogForm form(app);
    app.Run(form);
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
    EXPECT_EQ(form.Log, (Log{"create", "paint"}));
    EXPECT_GE(app.PresentCount(), 1);
    EXPECT_EQ(app.Screen().size(), static_cast<std::size_t>(Canvas::kWidth * Canvas::kHeight));
}

TEST_F(HeadlessApplicationTest, PostedEventRunsAfterTheHandlerThatPostedIt) {
    form.OnKeyDownHook = [&](std::uint16_t) {
        // Post merely queues the event. The queue is emptied after the handler returns and before
        // the next input, so "posted" lands between "handler end" and the key's up.
        app.Post([&] { form.Log.push_back("posted"); });
        form.Log.push_back("handler end");
    };
    app.Key(37);
    EXPECT_EQ(form.Log, (Log{"down 37", "handler end", "posted", "up 37"}));
}

TEST_F(HeadlessApplicationTest, PostedEventsRunInOrderAndAnErrorEndsOnlyItsOwn) {
    form.OnKeyDownHook = [&](std::uint16_t) {
        app.Post([&] { form.Log.push_back("first"); });
        // The exception is caught around this one event and its message kept in Errors, so the
        // third event still runs.
        app.Post([] { throw std::runtime_error("second failed"); });
        app.Post([&] { form.Log.push_back("third"); });
    };
    app.KeyDown(40);
    EXPECT_EQ(form.Log, (Log{"down 40", "first", "third"}));
    EXPECT_EQ(app.Errors(), (std::vector<std::string>{"second failed"}));
}

// The queue is worked until it is empty, including events added while it is being worked, so the
// inner event needs no further input to run.
TEST_F(HeadlessApplicationTest, EventPostedByAPostedEventAlsoRuns) {
    form.OnKeyDownHook = [&](std::uint16_t) {
        app.Post([&] {
            form.Log.push_back("outer");
            app.Post([&] { form.Log.push_back("inner"); });
        });
    };
    app.KeyDown(13);
    EXPECT_EQ(form.Log, (Log{"down 13", "outer", "inner"}));
}

TEST_F(HeadlessApplicationTest, EventsFromAnotherThreadWaitForTheirDeliveryAndRunOnTheEventThread) {
    const std::thread::id eventThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] {
        app.PostFromAnyThread([&] {
            ranOn = std::this_thread::get_id();
            form.Log.push_back("from worker");
        });
        app.PostFromAnyThread([&] { form.Log.push_back("second"); });
    });
    // After the join both events are surely queued, so their absence from the log below is a rule
    // of delivery and not a matter of timing.
    worker.join();
    // Other steps of a script neither run them nor move them: they wait for the delivery.
    app.Key(37);
    app.Wait(1000);
    EXPECT_EQ(form.Log, (Log{"down 37", "up 37"}));
    // Delivery may wait in real time, but the application's own clock must not move with it.
    const std::uint64_t before = app.NowMs();
    EXPECT_TRUE(app.DeliverThreadPosts(std::chrono::seconds(5)));
    EXPECT_EQ(form.Log, (Log{"down 37", "up 37", "from worker", "second"}));
    EXPECT_EQ(ranOn, eventThread);
    EXPECT_EQ(app.NowMs(), before);
    // Each runs once.
    EXPECT_FALSE(app.DeliverThreadPosts(std::chrono::milliseconds(1)));
    EXPECT_EQ(form.Log.size(), 4U);
}

TEST_F(HeadlessApplicationTest, DeliveryWaitsForAnEventThatAnotherThreadPostsLater) {
    std::thread worker([&] {
        // The pause lets the delivery normally begin waiting before the event exists. The limit of
        // ten seconds leaves ample room on a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        app.PostFromAnyThread([&] { form.Log.push_back("late"); });
    });
    const bool came = app.DeliverThreadPosts(std::chrono::seconds(10));
    worker.join();
    EXPECT_TRUE(came);
    EXPECT_EQ(form.Log, (Log{"late"}));
}

TEST_F(HeadlessApplicationTest, DeliveryGoesOnWhileTheFormAwaitsAnswers) {
    // Two answers, the second posted only once the first has run: a delivery hands over both when
    // the form waits for both, and only the first when it waits for nothing more.
    for (const int awaited : {2, 1}) {
        form.Log.clear();
        // Counts the answers the form still waits for. Starting from 2, the first answer leaves 1
        // and the delivery goes on waiting; starting from 1, it leaves 0 and the delivery returns.
        form.Awaited = awaited;
        std::promise<void> firstRan;
        std::thread worker([&] {
            app.PostFromAnyThread([&] {
                form.Log.push_back("first");
                --form.Awaited;
                firstRan.set_value();
            });
            // Holds the second post back until the first event has run, so the two cannot be
            // queued together from the start.
            firstRan.get_future().wait();
            app.PostFromAnyThread([&] {
                form.Log.push_back("second");
                --form.Awaited;
            });
        });
        EXPECT_TRUE(app.DeliverThreadPosts(std::chrono::seconds(10)));
        // Once the worker has ended, the second event is surely queued, which the further delivery
        // below relies on when one answer was awaited.
        worker.join();
        const Log expected = awaited == 2 ? Log{"first", "second"} : Log{"first"};
        EXPECT_EQ(form.Log, expected) << awaited;
        if (awaited == 1) {
            EXPECT_TRUE(app.DeliverThreadPosts(std::chrono::seconds(10)));  // the second, now
            EXPECT_EQ(form.Log, (Log{"first", "second"}));
        }
    }
}

struct TypedCase {
    std::uint16_t vk;
    ShiftState shift;
    // Empty when the key sends no character at all.
    std::optional<char> typed;
};

TEST(HeadlessKeys, KeyTypesTheCharacterOfAUsKeyboard) {
    const TypedCase cases[] = {
        {'A', {}, 'a'},
        {'H', {true, false, false}, 'H'},
        {'5', {}, '5'},
        {'8', {true, false, false}, '*'},
        {32, {}, ' '},
        {'V', {false, true, false}, '\x16'},
        {'5', {false, true, false}, std::nullopt},
        {'A', {false, false, true}, std::nullopt},
        {13, {}, std::nullopt},
        {37, {}, std::nullopt},
        {17, {}, std::nullopt},
    };
    // The first shift flag is Shift and the second Ctrl. Ctrl turns a letter into its control
    // character: V is 86, less 64 gives 22, which is \x16. Ctrl with a digit types nothing.
    for (const TypedCase& c : cases) {
        EXPECT_EQ(HeadlessApplication::TypedCharacter(c.vk, c.shift), c.typed) << "key " << c.vk;
    }
}

TEST_F(HeadlessApplicationTest, KeyIsDownCharacterUp) {
    // The key's code is that of the capital letter, 72, while the character typed without Shift is
    // the small one, 104.
    app.Key('H');
    EXPECT_EQ(form.Log, (Log{"down 72", "char 104", "up 72"}));
}

TEST_F(HeadlessApplicationTest, TypeSendsWindows1251CharactersAndRefusesTheRest) {
    // "Ж" is 0xC6 in Windows-1251; the snowman has no place there.
    app.Type("a\xD0\x96\xE2\x98\x83!");
    // The input is UTF-8: two bytes become the one character 198, and the snowman's three bytes
    // are dropped whole without stopping the "!" after them. Typing sends characters alone, with
    // no key down or up.
    EXPECT_EQ(form.Log, (Log{"char 97", "char 198", "char 33"}));
}

TEST_F(HeadlessApplicationTest, PasteReachesTheFocusedBoxAsWindows1251) {
    // Emptied first so that the text read back is the pasted text alone; the paste goes to the
    // control that holds the focus.
    form.Edit1.SetText("");
    form.SetFocus(&form.Edit1);
    app.Paste("\xD0\x96*x");
    EXPECT_EQ(form.Edit1.Text(), "\xC6*x");
}

TEST_F(HeadlessApplicationTest, MouseEventsCarryButtonAndPosition) {
    app.Click(300, 200, MouseButton::Middle);
    EXPECT_EQ(form.Log, (Log{"press middle 300 200", "release middle 300 200"}));
}

TEST_F(HeadlessApplicationTest, ActivationEventsReachTheForm) {
    app.Deactivate();
    app.Activate();
    EXPECT_EQ(form.Log, (Log{"deactivate", "activate"}));
    // Activation with no control holding the focus gives it to the box.
    EXPECT_EQ(form.FocusedControl(), &form.Edit1);
}

TEST_F(HeadlessApplicationTest, PaintRunsThePaintHandler) {
    app.Paint();
    EXPECT_EQ(form.Log, (Log{"paint"}));
}

TEST_F(HeadlessApplicationTest, CloseEndsTheProgramAndNothingMoreIsHandled) {
    // Closing writes nothing to the log itself, so an empty log shows that the key, the paint and
    // the wait after it reached no handler.
    app.Close();
    EXPECT_TRUE(app.Terminated());
    app.Key(37);
    app.Paint();
    app.Wait(100);
    EXPECT_TRUE(form.Log.empty());
}

TEST_F(HeadlessApplicationTest, ProgramEndedInAHandlerDropsWhatWasPosted) {
    form.OnKeyDownHook = [&](std::uint16_t) {
        app.Post([&] { form.Log.push_back("posted"); });
        // Ending the program inside the handler drops both the event already posted and the key's
        // up, which would otherwise follow.
        app.Terminate();
    };
    app.Key(27);
    EXPECT_EQ(form.Log, (Log{"down 27"}));
}

// The clock starts at zero for each test and adds up the waits: 5 + 0 + 1234 = 1239.
TEST_F(HeadlessApplicationTest, WaitMovesTheClock) {
    app.Wait(5);
    app.Wait(0);
    app.Wait(1234);
    EXPECT_EQ(app.NowMs(), 1239u);
}

TEST_F(HeadlessApplicationTest, PressesCloseInTimeAndPlaceMakeADoubleClick) {
    // The box tells a double click by the word it selects.
    struct Case {
        const char* what;
        std::uint64_t waitMs;
        int secondX;
        // The button of an extra click made between the two left clicks; Left means there is no
        // extra click.
        MouseButton secondButton;
        bool doubleClick;
    };
    // Both limits are inclusive: a gap of exactly kDoubleClickMs and a shift of 4 pixels, from 100
    // to 104, still count, while one millisecond or one pixel more does not.
    const Case cases[] = {
        {"at once, same place", 0, 100, MouseButton::Left, true},
        {"within the time, a few pixels off", HeadlessApplication::kDoubleClickMs, 104, MouseButton::Left, true},
        {"too late", HeadlessApplication::kDoubleClickMs + 1, 100, MouseButton::Left, false},
        {"too far", 0, 105, MouseButton::Left, false},
        {"another button between", 0, 100, MouseButton::Middle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.Edit1.SetText("abc def");
        app.Wait(1000);  // nothing before counts
        app.Click(100, 450, MouseButton::Left);
        app.Wait(c.waitMs);
        if (c.secondButton != MouseButton::Left) app.Click(c.secondX, 450, c.secondButton);
        app.Click(c.secondX, 450, MouseButton::Left);
        EXPECT_EQ(form.Edit1.SelLength() > 0, c.doubleClick);
    }
}

TEST_F(HeadlessApplicationTest, TheCaretBlinksForAWhileAfterInputThenStaysAndNothingWakes) {
    form.SetFocus(&form.Edit1);
    EXPECT_TRUE(form.Edit1.CaretShown());
    std::vector<bool> shown;
    // Each wait lasts one blink interval, so the caret flips once per round, starting from shown.
    for (int i = 0; i < 4; ++i) {
        app.Wait(EditBox::kBlinkMs);
        shown.push_back(form.Edit1.CaretShown());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    // A key shows the caret at once and starts the blinking again.
    app.Wait(EditBox::kBlinkMs);
    ASSERT_FALSE(form.Edit1.CaretShown());
    app.Key(39);
    EXPECT_TRUE(form.Edit1.CaretShown());
    app.Wait(EditBox::kBlinkMs);
    EXPECT_FALSE(form.Edit1.CaretShown());
    // Left alone, it stops blinking shown, and no tick comes any more.
    app.Wait(EditBox::kBlinkForMs);
    EXPECT_TRUE(form.Edit1.CaretShown());
    // The number of presents serves as the measure of activity: a blink would have to redraw the
    // window, so an unchanged count over a minute means that no tick came.
    const int presents = app.PresentCount();
    app.Wait(60'000);
    EXPECT_EQ(app.PresentCount(), presents);
    // Without the focus the caret does not blink at all.
    form.Edit1.KeyDown(39, false, false);
    form.SetFocus(nullptr);
    app.Wait(10'000);
    EXPECT_EQ(app.PresentCount(), presents);
}

}  // namespace
}  // namespace velmor::platform::testing
