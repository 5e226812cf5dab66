// Timers on the virtual clock: repetition, due order, enabling and disabling, errors in a tick.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/headless_application.h"
#include "platform/timer.h"
#include "tests/events/started_form.h"

namespace velmor::platform::testing {
namespace {

using Log = std::vector<std::string>;

using TimerTest = StartedFormTest;

// The wait is deliberately no multiple of the interval: ticks fall due at 100, 200 and 300, and
// the 50 ms left over must not bring a fourth.
TEST_F(TimerTest, TicksRepeatEveryIntervalWhileEnabled) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] { form.Note("tick"); };
    timer.SetEnabled(true);
    app.Wait(350);
    EXPECT_EQ(form.Log, (Log{"tick @100", "tick @200", "tick @300"}));
    // The clock ends at the full length of the wait, not at the last tick it ran.
    EXPECT_EQ(app.NowMs(), 350u);
}

TEST_F(TimerTest, DisabledTimerNeverTicks) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] { form.Note("tick"); };
    app.Wait(1000);
    EXPECT_TRUE(form.Log.empty());
    // A disabled timer has no due time at all, rather than one that is passed over when it comes.
    EXPECT_FALSE(timer.NextDue().has_value());
}

TEST_F(TimerTest, EnablingStartsAFreshIntervalFromNow) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] { form.Note("tick"); };
    timer.SetEnabled(true);
    app.Wait(250);
    // At 250 half of the third interval has passed; disabling throws that half away instead of
    // saving it for later.
    timer.SetEnabled(false);
    app.Wait(10);
    timer.SetEnabled(true);  // at 260: the next tick is at 360, not at 300
    app.Wait(150);
    EXPECT_EQ(form.Log, (Log{"tick @100", "tick @200", "tick @360"}));
}

TEST_F(TimerTest, EnablingAnEnabledTimerKeepsItsSchedule) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] { form.Note("tick"); };
    timer.SetEnabled(true);
    app.Wait(50);
    timer.SetEnabled(true);
    // The wait ends at 110, just past the tick due at 100. Had the second enabling restarted the
    // interval at 50, the tick would move to 150 and the log would be empty.
    app.Wait(60);
    EXPECT_EQ(form.Log, (Log{"tick @100"}));
}

TEST_F(TimerTest, NewIntervalCountsFromNow) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] { form.Note("tick"); };
    timer.SetEnabled(true);
    app.Wait(80);
    // Changed at 80, the next tick is due at 80 + 50 = 130 and the one after at 180. The wait ends
    // at 190, so the tick at 230 stays out.
    timer.SetInterval(50);
    app.Wait(110);
    EXPECT_EQ(form.Log, (Log{"tick @130", "tick @180"}));
}

TEST_F(TimerTest, ZeroIntervalNeverTicks) {
    Timer timer(app);
    timer.SetInterval(0);
    timer.OnTimer = [&] { form.Note("tick"); };
    timer.SetEnabled(true);
    app.Wait(1000);
    EXPECT_TRUE(form.Log.empty());
}

TEST_F(TimerTest, TicksOfSeveralTimersArriveInDueOrder) {
    Timer slow(app);
    Timer fast(app);
    slow.SetInterval(300);
    fast.SetInterval(200);
    slow.OnTimer = [&] { form.Note("slow"); };
    fast.OnTimer = [&] { form.Note("fast"); };
    slow.SetEnabled(true);
    fast.SetEnabled(true);
    app.Wait(600);
    // At 600 both are due; the timer created first goes first.
    EXPECT_EQ(form.Log, (Log{"fast @200", "slow @300", "fast @400", "slow @600", "fast @600"}));
}

TEST_F(TimerTest, DisablingInATickDropsAnotherTimersPendingTick) {
    Timer first(app);
    Timer second(app);
    first.SetInterval(100);
    second.SetInterval(100);
    first.OnTimer = [&] {
        form.Note("first");
        // Both timers are due at 100 when this runs, so the second one's tick is already pending
        // and must be dropped, not merely its later ones.
        second.SetEnabled(false);
    };
    second.OnTimer = [&] { form.Note("second"); };
    first.SetEnabled(true);
    second.SetEnabled(true);
    app.Wait(250);
    EXPECT_EQ(form.Log, (Log{"first @100", "first @200"}));
}

TEST_F(TimerTest, TickHandlerThatDisablesItsTimerTicksOnce) {
    Timer timer(app);
    timer.SetInterval(2700);
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        // The first tick leaves the timer enabled and the second, at 5400, disables it. The wait
        // has room for seven ticks, so a count of 2 shows that disabling from inside the handler
        // holds after it returns.
        if (ticks > 1) {
            timer.SetEnabled(false);
        }
    };
    timer.SetEnabled(true);
    app.Wait(20000);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(TimerTest, ErrorInATickIsShownAndTheTimerGoesOn) {
    Timer timer(app);
    timer.SetInterval(100);
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        throw std::runtime_error("tick failed");
    };
    timer.SetEnabled(true);
    // The wait ends exactly when the second tick is due, and that tick still runs.
    app.Wait(200);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(app.Errors(), (std::vector<std::string>{"tick failed", "tick failed"}));
}

TEST_F(TimerTest, EachTickIsPresentedLikeAnyHandler) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] { form.Canvas.SetPixel(1, 1, clRed); };
    timer.SetEnabled(true);
    const int before = app.PresentCount();
    app.Wait(100);
    EXPECT_EQ(app.PresentCount(), before + 1);
    // The screen is stored row by row, so pixel (1, 1) lies one full row plus one in.
    EXPECT_EQ(app.Screen()[Canvas::kWidth + 1], clRed);
}

TEST_F(TimerTest, NoTickAfterTheProgramEnded) {
    Timer timer(app);
    timer.SetInterval(100);
    timer.OnTimer = [&] {
        form.Note("tick");
        // The timer stays enabled, so only the end of the program holds back the nine ticks the
        // wait would still have had.
        app.Terminate();
    };
    timer.SetEnabled(true);
    app.Wait(1000);
    EXPECT_EQ(form.Log, (Log{"tick @100"}));
}

}  // namespace
}  // namespace velmor::platform::testing
