// The cursor's outline on the screen's own rendering: it follows the cursor in every mode, shows a
// picked-up atom by a ring as well as a colour, never reaches what the form reads, and with the
// additions off there is only the dot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "draw/cursor_outline.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

constexpr int kW = platform::Canvas::kWidth;
constexpr int kH = platform::Canvas::kHeight;

// The game with its screen drawn at a whole factor, as a window that many times as large shows
// it; at 1 the rendering is off and the canvas is the picture on screen, with the frame over it.
struct ScreenGame : Game {
    explicit ScreenGame(bool additions, int times = 2) : Game(0, kLevelLines, additions), factor(times) {
        form->Rendering.Resize(times * kW, times * kH);
        form->DispatchPaint();
    }
    int factor;
    // The cell the outline frames, or nothing.
    std::optional<game::CellPos> Framed() const {
        const auto& frame = form->Rendering.ShownFrame();
        if (!frame) return std::nullopt;
        EXPECT_EQ(frame->Right - frame->Left, game::kCellSize);
        EXPECT_EQ(frame->Bottom - frame->Top, game::kCellSize);
        return game::CellPos{(frame->Top + 30) / game::kCellSize, (frame->Left - 140) / game::kCellSize};
    }
    bool Ring() const { return form->Rendering.ShownFrame() && form->Rendering.ShownFrame()->Ring; }
    // The screen's picture as it is presented.
    std::vector<platform::TColor> Presented() const {
        if (factor == 1) {
            // As the backends show the client's own picture: composed, the frame drawn into it.
            std::vector<platform::TColor> screen = form->ComposeScreen();
            form->Rendering.DrawFrameInto(screen.data(), kW, 0, 0);
            return screen;
        }
        std::vector<platform::TColor> target(static_cast<std::size_t>(factor * factor * kW * kH));
        form->Rendering.PresentInto(target.data(), factor * kW, 0, 0, form->ComposeScreen(),
                                    form->VisibleControlBoxes());
        return target;
    }
};

TEST(CursorOutline, FollowsTheCursorInEveryModeAndGoesWithIt) {
    for (const auto& [additions, factor] : {std::pair{true, 2}, std::pair{false, 2}, std::pair{true, 1}}) {
        SCOPED_TRACE(std::string(additions ? "additions on" : "classic") + " at " + std::to_string(factor));
        ScreenGame g(additions, factor);
        TGameForm& f = *g.form;
        auto expectFramed = [&](int row, int col, bool ring) {
            if (!additions) {
                EXPECT_FALSE(g.Framed()) << "only the dot with the additions off";
                return;
            }
            ASSERT_TRUE(g.Framed());
            EXPECT_EQ(g.Framed()->Row, row);
            EXPECT_EQ(g.Framed()->Col, col);
            EXPECT_EQ(g.Ring(), ring);
        };
        expectFramed(2, 2, false);
        g.CommitName();
        g.app.Key(game::kKeyRight);  // the cursor to the floor right of "H"
        expectFramed(2, 3, false);
        g.app.Key(game::kKeyLeft);
        g.app.Key(game::kKeyEnter);  // picks up "H"
        expectFramed(2, 2, true);
        // The ring leaves the dot in sight.
        const std::vector<platform::TColor> shown = g.Presented();
        EXPECT_EQ(shown[static_cast<std::size_t>(factor * game::MarkerProbeY(2)) * factor * kW +
                        static_cast<std::size_t>(factor * game::MarkerProbeX(2))],
                  platform::clYellow);
        g.app.Key(game::kKeyRight);  // slides it five cells
        expectFramed(2, 7, true);
        g.app.Key(game::kKeyEnter);  // puts it down
        expectFramed(2, 7, false);
        // The high-score panel covers the cell; closing it draws the board and the outline again.
        g.app.Press(110, 491, platform::MouseButton::Left);
        ASSERT_EQ(f.State.ScorePanelShown, 1);
        EXPECT_FALSE(g.Framed());
        g.app.Press(380, 372, platform::MouseButton::Left);
        ASSERT_EQ(f.State.ScorePanelShown, 0);
        expectFramed(2, 7, false);
        // The victory screen clears the window: no outline on it, and it comes back with the
        // board when the screen closes and the panel over it is closed.
        f.State.ChosenLevel = 2;
        g.app.Key(game::kKeySpace);
        expectFramed(2, 2, false);
        g.app.Press(36 * 2 + 158, 36 * 4 - 12, platform::MouseButton::Left);  // selects "O" at (4, 2)
        expectFramed(4, 2, true);
        g.app.Press(36 * 2 + 158, 36 * 3 - 12, platform::MouseButton::Left);  // slides it up: won
        ASSERT_EQ(f.State.VictoryShown, 1);
        EXPECT_FALSE(g.Framed());
        g.app.Key(game::kKeyEnter);  // closes the victory screen; the high-score panel is up
        ASSERT_EQ(f.State.VictoryShown, 0);
        EXPECT_FALSE(g.Framed());
        g.app.Press(380, 372, platform::MouseButton::Left);
        expectFramed(3, 2, false);
    }
}

TEST(CursorOutline, IsDrawnOnTheScreenOnlyAroundTheWholeCell) {
    for (const int factor : {1, 2, 3}) {
        SCOPED_TRACE("at " + std::to_string(factor));
        ScreenGame on(true, factor);
        ScreenGame off(false, factor);
        // What the form draws and reads is the same with and without it.
        EXPECT_EQ(on.form->Canvas.Pixels(), off.form->Canvas.Pixels());
        const std::vector<platform::TColor> shown = on.Presented();
        const std::vector<platform::TColor> plain = off.Presented();
        const int width = factor * kW;
        auto at = [width](const std::vector<platform::TColor>& picture, int x, int y) {
            return picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        };
        // Cell (2, 2) on the screen: a dark line a client pixel wide and a light band two client
        // pixels wide (at least 2 of the screen's) along every side, the whole way round.
        const int left = factor * game::CellLeft(2);
        const int top = factor * game::CellTop(2);
        const int size = factor * game::kCellSize;
        for (int k = 0; k < size; ++k) {
            for (const auto& [x, y] : {std::pair{left + k, top}, std::pair{left, top + k},
                                       std::pair{left + k, top + size - 1}, std::pair{left + size - 1, top + k}}) {
                EXPECT_EQ(at(shown, x, y), draw::kOutlineDark) << x << ", " << y;
            }
            // At the corners the sides' bands meet.
            for (int depth = factor; depth < 3 * factor && k >= 4 * factor && k < size - 4 * factor; ++depth) {
                EXPECT_EQ(at(shown, left + k, top + depth), draw::kOutlineLight) << "depth " << depth;
                EXPECT_EQ(at(shown, left + depth, top + k), draw::kOutlineLight) << "depth " << depth;
                EXPECT_EQ(at(shown, left + k, top + size - 1 - depth), draw::kOutlineLight) << "depth " << depth;
            }
        }
        // Nothing else of the screen differs.
        int elsewhere = 0;
        for (int y = 0; y < factor * kH; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inCell = x >= left && x < left + size && y >= top && y < top + size;
                elsewhere += !inCell && at(shown, x, y) != at(plain, x, y);
            }
        }
        EXPECT_EQ(elsewhere, 0);
    }
}

// Colour vision simulated on linear RGB (the matrices of Machado, Oliveira and Fernandes for a
// full deficiency), then the colours compared in CIE L*a*b* (the 1976 difference).
using Rgb = std::array<double, 3>;
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
Rgb Simulated(platform::TColor colour, const std::array<Rgb, 3>& m) {
    const Rgb c{Linear(platform::RedOf(colour) / 255.0), Linear(platform::GreenOf(colour) / 255.0),
                Linear(platform::BlueOf(colour) / 255.0)};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        out[static_cast<std::size_t>(i)] =
            std::clamp(m[static_cast<std::size_t>(i)][0] * c[0] + m[static_cast<std::size_t>(i)][1] * c[1] +
                           m[static_cast<std::size_t>(i)][2] * c[2],
                       0.0, 1.0);
    }
    return out;
}
Rgb Lab(const Rgb& linear) {
    const double x = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
    const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
    const double z = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
double Difference(const Rgb& a, const Rgb& b) {
    const Rgb la = Lab(a);
    const Rgb lb = Lab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}
double RelativeLuminance(platform::TColor colour) {
    return 0.2126 * Linear(platform::RedOf(colour) / 255.0) + 0.7152 * Linear(platform::GreenOf(colour) / 255.0) +
           0.0722 * Linear(platform::BlueOf(colour) / 255.0);
}
double Contrast(platform::TColor a, platform::TColor b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(CursorOutline, TheTwoStatesStayApartInEveryColourVision) {
    const std::array<Rgb, 3> normal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const std::array<Rgb, 3> protanopia{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    const std::array<Rgb, 3> deuteranopia{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    const std::array<Rgb, 3> tritanopia{
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    for (const auto& [name, m] : {std::pair{"normal", normal}, std::pair{"protanopia", protanopia},
                                  std::pair{"deuteranopia", deuteranopia}, std::pair{"tritanopia", tritanopia}}) {
        const double difference = Difference(Simulated(draw::kOutlineLight, m), Simulated(draw::kOutlineLifted, m));
        EXPECT_GE(difference, 40.0) << name;
    }
    // Each state's light band stands at least 3:1 against the dark floor, and its dark lines at
    // least 3:1 against the darkest atom body of the board (carbon's shaded rim, 3.1:1 against the
    // floor, whose luminance is about that of RGB(18, 23, 38)).
    const platform::TColor floor = platform::RGB(18, 23, 38);
    for (const platform::TColor light : {draw::kOutlineLight, draw::kOutlineLifted}) {
        EXPECT_GE(Contrast(light, floor), 3.0);
    }
    const platform::TColor darkestBody = platform::RGB(96, 104, 118);
    EXPECT_GE(Contrast(draw::kOutlineDark, darkestBody), 3.0);
}

}  // namespace
}  // namespace velmor::app::testing
