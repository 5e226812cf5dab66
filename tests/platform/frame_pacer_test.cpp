// The even pace of an animation's pictures: a form that draws as a slide does (a picture after one
// pause or after two) hands each picture to the screen once, in order, at even intervals, on a
// clock that the test moves.
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/form.h"
#include "tests/platform/fake_application.h"

namespace velmor::platform {
namespace {

// A window that parts putting a picture in place from showing it, on a clock of the test's.
class PacedApplication : public testing::FakeApplication {
public:
    bool ShowsPreparedFrames() const override { return Parts; }
    void PrepareFrame(const Form& /*form*/) override {
        EXPECT_FALSE(Prepared) << "a picture in place is shown before the next is put there";
        Prepared = true;
        PreparedLabel = Drawn;
    }
    void ShowPreparedFrame() override {
        if (!Prepared) return;
        Prepared = false;
        Shown.push_back({PreparedLabel, Clock});
    }
    void Present(const Form& /*form*/) override { Shown.push_back({Drawn, Clock}); }
    double PreciseNowMs() const override { return Clock; }
    void WaitUntilMs(double ms) override { Clock = std::max(Clock, ms); }

    struct Picture {
        int Label;
        double At;
    };
    bool Parts = true;
    double Clock = 1000.0;
    // What the drawing last put on the canvas: the atom's place in pixels.
    int Drawn = 0;
    bool Prepared = false;
    int PreparedLabel = 0;
    std::vector<Picture> Shown;
};

// How a run goes: a pause's drawing work, one mark of it, a drawing of a frame, and a pause that a
// busy machine stretches.
struct Pace {
    const char* Name;
    double PauseMs;
    double MarkMs;
    double DrawMs;
    int StretchedPause;  // the pause (counted from 0) that takes three times as long; -1 for none
};

// Draws a slide of `cells` cells as the game does: floor (held), atom a quarter on, floor (held),
// atom half-way, floor (held), atom three quarters on, each followed by a pause, then the board
// with the atom on the grid line, which is flushed as well except after the last cell.
void Slide(Form& form, PacedApplication& app, const Pace& run, int cells) {
    int pause = 0;
    const auto animationPause = [&] {
        form.Flush();
        form.PauseBegins();
        const double length = run.PauseMs * (pause == run.StretchedPause ? 3 : 1);
        ++pause;
        for (double spent = 0; spent < length; spent += run.MarkMs) {
            app.Clock += run.MarkMs;
            form.ShowDueFrame();
        }
    };
    form.BeginEvenPictures(4, 6);
    for (int cell = 0; cell < cells; ++cell) {
        for (int quarter = 0; quarter < 3; ++quarter) {
            app.Clock += run.DrawMs;  // the floor over the atom's last picture
            form.HoldFrame();
            animationPause();
            app.Clock += run.DrawMs;
            app.Drawn = cell * 36 + (quarter + 1) * 9;
            animationPause();
        }
        app.Clock += run.DrawMs;  // the board, the atom on the grid line
        app.Drawn = (cell + 1) * 36;
        if (cell + 1 < cells) form.Flush();
    }
    form.EndEvenPictures();
}

TEST(FramePacer, EveryPictureOfASlideReachesTheScreenOnceInOrderAtEvenIntervals) {
    const Pace runs[] = {
        {"13 ms pauses", 13.0, 0.05, 0.3, -1},
        {"short pauses, slow drawing", 4.0, 0.02, 1.5, -1},
        {"no pause at all", 0.0, 0.05, 2.0, -1},
        {"a pause stretched by a busy machine", 13.0, 0.05, 0.3, 14},
    };
    for (const Pace& run : runs) {
        SCOPED_TRACE(run.Name);
        PacedApplication app;
        Form form(app);
        constexpr int kCells = 8;
        form.DispatchHandler([&] { Slide(form, app, run, kCells); });
        // The handler's end presents what it leaves once more: the same place.
        std::vector<int> labels;
        for (const auto& picture : app.Shown) labels.push_back(picture.Label);
        std::vector<int> expected;
        for (int place = 9; place <= kCells * 36; place += 9) expected.push_back(place);
        expected.push_back(kCells * 36);
        EXPECT_EQ(labels, expected) << "every place once, in order";
        // The intervals between the pictures of the slide (the last presentation, the handler's
        // own, left out): even to within one mark's and one drawing's time, apart from those
        // of the two cells around the stretched pause, after which the pace is taken up again.
        std::vector<double> intervals;
        for (std::size_t i = 1; i + 1 < app.Shown.size(); ++i) {
            intervals.push_back(app.Shown[i].At - app.Shown[i - 1].At);
        }
        const double cellMs = 6 * run.PauseMs + 6 * run.DrawMs + run.DrawMs;
        const double even = cellMs / 4;
        const int stretchedCell = run.StretchedPause / 6;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            const int cell = static_cast<int>(i + 1) / 4;
            if (run.StretchedPause >= 0 && cell >= stretchedCell && cell <= stretchedCell + 1) continue;
            EXPECT_NEAR(intervals[i], even, run.MarkMs + run.DrawMs) << "interval " << i;
        }
    }
}

// Drawn the way the slide used to reach the screen, each picture at once, the intervals run one
// pause, two, two and one: the rule above is what makes them even.
TEST(FramePacer, AWindowThatCannotHoldAPictureBackShowsEachAtOnce) {
    PacedApplication app;
    app.Parts = false;
    Form form(app);
    const Pace run{"at once", 13.0, 0.05, 0.0, -1};
    form.DispatchHandler([&] { Slide(form, app, run, 2); });
    std::vector<double> intervals;
    for (std::size_t i = 1; i + 1 < app.Shown.size(); ++i) {
        intervals.push_back(std::round(app.Shown[i].At - app.Shown[i - 1].At));
    }
    EXPECT_EQ(intervals, (std::vector<double>{26, 26, 13, 13, 26, 26}));
}

TEST(FramePacer, TheFirstPictureWaitsOnePauseAndTheNextFollowAtTheRunsInterval) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Due(5.0), 5.0) << "outside a run, a picture is due at once";
    pacer.Begin(4, 6);
    pacer.PauseBegins(0.0);
    EXPECT_EQ(pacer.PauseMs(10.0), 10.0);
    EXPECT_EQ(pacer.Due(10.0), 20.0);
    pacer.Shown(20.0);
    pacer.PauseBegins(10.0);
    pacer.PauseBegins(20.0);
    // Pauses of 10 ms, six for four pictures: 15 ms apart, never before the picture is ready.
    EXPECT_EQ(pacer.Due(30.0), 35.0);
    EXPECT_EQ(pacer.Due(40.0), 40.0);
    pacer.End();
    EXPECT_FALSE(pacer.Running());
}

}  // namespace
}  // namespace velmor::platform
