// The hint's move as an arrow on the screen's own rendering: shown at the second press over the
// cells the atom will run along and nowhere else, gone whenever the hint no longer holds or the
// board is covered, never on what the form draws and reads, and not at all in the classic game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "draw/hint_arrow.h"
#include "game/slide.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using namespace std::chrono_literals;
using platform::TColor;

constexpr int kW = platform::Canvas::kWidth;
constexpr int kH = platform::Canvas::kHeight;

// The game with its screen drawn at a larger size, as a larger window shows it, on level 1 with
// the name given and the cursor on the board.
struct ArrowGame : Game {
    ArrowGame(bool additions, int screenWidth, int screenHeight)
        : Game(0, kLevelLines, additions), width(screenWidth), height(screenHeight) {
        form->Rendering.Resize(width, height);
        form->DispatchPaint();
        CommitName();
    }
    // Asks for the hint, waits for its answer and asks for its move.
    void AskForTheMove() {
        app.Key(game::kKeyI);
        ASSERT_TRUE(app.DeliverThreadPosts(30s));
        app.Key(game::kKeyI);
        ASSERT_EQ(form->Hint.Stage, 2);
    }
    game::SlidePath HintedPath() const {
        const game::Move move = *form->Hint.Answer->First;
        return game::TraceSlide(form->State, move.Cell, move.Dir);
    }
    std::vector<TColor> Presented() const {
        std::vector<TColor> target(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        form->Rendering.PresentInto(target.data(), width, 0, 0, form->ComposeScreen(), form->VisibleControlBoxes());
        return target;
    }
    TColor At(const std::vector<TColor>& picture, int x, int y) const {
        return picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    int width;
    int height;
};

bool InCells(const game::SlidePath& path, int clientX, int clientY) {
    for (int k = 0; k <= path.Length; ++k) {
        const game::CellPos cell = path.At(k);
        if (clientX >= game::CellLeft(cell.Col) && clientX < game::CellLeft(cell.Col) + game::kCellSize &&
            clientY >= game::CellTop(cell.Row) && clientY < game::CellTop(cell.Row) + game::kCellSize) {
            return true;
        }
    }
    return false;
}

TEST(HintArrow, ShowsOverTheCellsOfTheMoveOnlyAndNeverOnTheFormsPicture) {
    struct SizeCase {
        const char* name;
        int width;
        int height;
    };
    for (const SizeCase& c : {SizeCase{"2 times", 2 * kW, 2 * kH}, SizeCase{"1.5 times", 1038, 800}}) {
        SCOPED_TRACE(c.name);
        ArrowGame g(true, c.width, c.height);
        g.app.Key(game::kKeyEnter);  // picks up the "H", as a player about to move would
        g.app.Key(game::kKeyI);
        ASSERT_TRUE(g.app.DeliverThreadPosts(30s));
        EXPECT_FALSE(g.form->Rendering.MarkShown()) << "the count alone shows no arrow";
        const std::vector<TColor> canvasBefore = g.form->Canvas.Pixels();
        const std::vector<TColor> composedBefore = g.form->ComposeScreen();
        const std::vector<TColor> before = g.Presented();
        g.app.Key(game::kKeyI);
        ASSERT_TRUE(g.form->Rendering.MarkShown());
        // What the form draws and reads, the headless picture among it, is the same byte for byte.
        EXPECT_EQ(g.form->Canvas.Pixels(), canvasBefore);
        EXPECT_EQ(g.form->ComposeScreen(), composedBefore);

        const game::SlidePath path = g.HintedPath();
        ASSERT_GE(path.Length, 1);
        const std::vector<TColor> after = g.Presented();
        const double sx = static_cast<double>(c.width) / kW;
        const double sy = static_cast<double>(c.height) / kH;
        std::vector<int> changedInCell(static_cast<std::size_t>(path.Length) + 1, 0);
        int elsewhere = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if (g.At(after, x, y) == g.At(before, x, y)) continue;
                const int cx = static_cast<int>(std::floor((x + 0.5) / sx));
                const int cy = static_cast<int>(std::floor((y + 0.5) / sy));
                if (!InCells(path, cx, cy)) {
                    ++elsewhere;
                    continue;
                }
                for (int k = 0; k <= path.Length; ++k) {
                    const game::CellPos cell = path.At(k);
                    if (cx >= game::CellLeft(cell.Col) && cx < game::CellLeft(cell.Col) + game::kCellSize &&
                        cy >= game::CellTop(cell.Row) && cy < game::CellTop(cell.Row) + game::kCellSize) {
                        ++changedInCell[static_cast<std::size_t>(k)];
                    }
                }
            }
        }
        EXPECT_EQ(elsewhere, 0) << "the arrow reaches outside the cells of the move";
        for (int k = 0; k <= path.Length; ++k) {
            EXPECT_GT(changedInCell[static_cast<std::size_t>(k)], 0) << "nothing drawn on cell " << k << " of the way";
        }
        // Along the middle of the way, between the atom and where it stops, the arrow's light body
        // lies inside its dark edge.
        const game::CellPos stop = path.Stop();
        const double midX = (game::CellLeft(path.From.Col) + game::CellLeft(stop.Col)) / 2.0 + game::kCellSize / 2.0;
        const double midY = (game::CellTop(path.From.Row) + game::CellTop(stop.Row)) / 2.0 + game::kCellSize / 2.0;
        const auto sx0 = static_cast<int>(midX * sx);
        const auto sy0 = static_cast<int>(midY * sy);
        EXPECT_EQ(g.At(after, sx0, sy0), draw::kArrowLight);
        // Across the shaft, in the middle of its edge (the screen's pixels wholly inside it, past
        // the smoothing of either side), it is dark on both sides.
        const double unit = std::sqrt(sx * sy);
        const double middleOfEdge = 0.12 * game::kCellSize * unit - std::max(2.0, 1.25 * unit) / 2;
        for (const int side : {-1, 1}) {
            const bool vertical = game::RowStep(path.Dir) != 0;
            const int x = vertical ? static_cast<int>(std::floor(midX * sx + side * middleOfEdge)) : sx0;
            const int y = vertical ? sy0 : static_cast<int>(std::floor(midY * sy + side * middleOfEdge));
            EXPECT_EQ(g.At(after, x, y), draw::kArrowDark) << "side " << side;
        }
        // The cursor's dot shows through it as before.
        EXPECT_EQ(g.At(after, g.form->Rendering.Column(game::MarkerProbeX(g.form->State.CursorCol)),
                       g.form->Rendering.Row(game::MarkerProbeY(g.form->State.CursorRow))),
                  g.At(before, g.form->Rendering.Column(game::MarkerProbeX(g.form->State.CursorCol)),
                       g.form->Rendering.Row(game::MarkerProbeY(g.form->State.CursorRow))));
    }
}

TEST(HintArrow, AMoveThatIsNotProvenHasADashedShaft) {
    // Along the shaft's middle line, from past the round tail to the head's base: all light for a
    // proven move, light dashes with dark gaps for a guess. The arrow alone, on a black screen.
    game::SlidePath path;
    path.From = {2, 2};
    path.Dir = game::Direction::Right;
    path.Length = 5;
    for (const bool proven : {true, false}) {
        SCOPED_TRACE(proven ? "proven" : "not proven");
        platform::ScreenRendering screen(kW, kH);
        screen.Resize(2 * kW, 2 * kH);
        draw::ShowHintArrow(screen, path, proven, std::nullopt);
        std::vector<TColor> shown(static_cast<std::size_t>(4 * kW * kH));
        screen.PresentInto(shown.data(), 2 * kW, 0, 0, std::vector<TColor>(static_cast<std::size_t>(kW * kH)), {});
        const draw::ArrowShape shape = draw::ArrowShapeOf(path);
        int light = 0;
        int dark = 0;
        for (double x = shape.TailX + shape.ShaftHalfWidth; x < shape.BaseX; x += 0.5) {
            const TColor pixel =
                shown[static_cast<std::size_t>(2 * shape.TailY) * 2 * kW + static_cast<std::size_t>(2 * x)];
            light += pixel == draw::kArrowLight;
            dark += pixel == draw::kArrowDark;
        }
        EXPECT_GT(light, 0);
        if (proven) {
            EXPECT_EQ(dark, 0);
        } else {
            EXPECT_GT(dark, 0);
        }
    }
}

TEST(HintArrow, StaysWithTheCursorsMovesAndGoesWithTheHintOrUnderAScreen) {
    struct GoneCase {
        const char* name;
        std::vector<std::uint16_t> keys;
        // Whether the arrow comes back when the screen over the board is closed with Esc.
        bool backAfterEsc;
    };
    const std::vector<GoneCase> cases = {
        {"the move played by the third press", {game::kKeyI}, false},
        {"a move of the player's own", {game::kKeyEnter, game::kKeyDown}, false},
        {"a restart", {game::kKeyEnter, game::kKeyDown, game::kKeyUp, game::kKeyF5}, false},
        {"the level list over the board", {game::kKeyL}, true},
        {"the help over the board", {game::kKeyF1}, false},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArrowGame g(true, 2 * kW, 2 * kH);
        g.AskForTheMove();
        ASSERT_TRUE(g.form->Rendering.MarkShown());
        // Moving the cursor about, over the arrow's cells too, keeps it.
        const game::SlidePath path = g.HintedPath();
        for (const std::uint16_t key : {game::kKeyRight, game::kKeyDown, game::kKeyLeft, game::kKeyUp}) {
            g.app.Key(key);
            EXPECT_TRUE(g.form->Rendering.MarkShown()) << "after moving the cursor";
        }
        ASSERT_EQ(g.form->State.CursorRow, path.From.Row);
        for (const std::uint16_t key : c.keys) g.app.Key(key);
        EXPECT_FALSE(g.form->Rendering.MarkShown());
        if (c.backAfterEsc) {
            g.app.Key(game::kKeyEsc);
            EXPECT_TRUE(g.form->Rendering.MarkShown()) << "the board is back with the hint still on it";
        }
    }
}

TEST(HintArrow, AskedForBeforeTheAnswerItShowsWhenTheAnswerComes) {
    ArrowGame g(true, 2 * kW, 2 * kH);
    g.app.Key(game::kKeyI);
    g.app.Key(game::kKeyI);  // the move asked for while the search is still at work
    ASSERT_EQ(g.form->Hint.Stage, 2);
    EXPECT_FALSE(g.form->Rendering.MarkShown());
    ASSERT_TRUE(g.app.DeliverThreadPosts(30s));
    EXPECT_TRUE(g.form->Rendering.MarkShown());
}

TEST(HintArrow, TheHighScorePanelOverTheBoardTakesItAway) {
    ArrowGame g(true, 2 * kW, 2 * kH);
    g.AskForTheMove();
    ASSERT_TRUE(g.form->Rendering.MarkShown());
    g.app.Press(110, 491, platform::MouseButton::Left);
    ASSERT_EQ(g.form->State.ScorePanelShown, 1);
    EXPECT_FALSE(g.form->Rendering.MarkShown());
}

TEST(HintArrow, NoneInTheClassicGameNorAtTheFormsOwnSize) {
    {
        SCOPED_TRACE("classic");
        ArrowGame g(false, 2 * kW, 2 * kH);
        g.app.Key(game::kKeyI);
        g.app.Key(game::kKeyI);
        EXPECT_FALSE(g.form->Rendering.MarkShown());
    }
    {
        SCOPED_TRACE("a window of the form's own size, where the canvas is the picture");
        ArrowGame g(true, kW, kH);
        g.AskForTheMove();
        EXPECT_FALSE(g.form->Rendering.MarkShown());
    }
}

// The WCAG contrast of two colours.
double Luminance(TColor c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(platform::RedOf(c)) + 0.7152 * linear(platform::GreenOf(c)) +
           0.0722 * linear(platform::BlueOf(c));
}
double Contrast(TColor a, TColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(HintArrow, AgainstAnyGroundItsBodyOrItsEdgeStandsOutAtLeast3To1) {
    // The body against its edge, and against every colour of a coarse grid over the whole cube
    // (floor, walls and atoms among them) either the body or the edge that lies on it.
    EXPECT_GE(Contrast(draw::kArrowLight, draw::kArrowDark), 3.0);
    double weakest = 21;
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                const TColor ground = platform::RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                    static_cast<std::uint8_t>(b));
                weakest = std::min(weakest,
                                   std::max(Contrast(draw::kArrowLight, ground), Contrast(draw::kArrowDark, ground)));
            }
        }
    }
    EXPECT_GE(weakest, 3.0);
}

}  // namespace
}  // namespace velmor::app::testing
