// Rules the board's sprites keep, measured on their pixels: balls that stand out from the floor,
// bond lines that read at a glance, a floor that leaves no seam and walls that join into a mass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/atom_kinds.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {
namespace {

// The contrast ratio of two screen colours (0xRRGGBB), spelled out here independently of the art:
// each component taken out of its sRGB curve, weighted into a luminance, then (L1 + 0.05) /
// (L2 + 0.05) with the lighter colour above.
double Linear(std::uint32_t component) {
    const double v = component / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(std::uint32_t pixel) {
    return 0.2126 * Linear((pixel >> 16) & 0xFF) + 0.7152 * Linear((pixel >> 8) & 0xFF) + 0.0722 * Linear(pixel & 0xFF);
}
double Contrast(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RgbImage Sprite(int number) { return MakeCellSprite(number).Image(); }
std::string Name(int number) { return game::SpriteFileName(number); }

class SpriteRules : public ::testing::Test {
protected:
    const RgbImage floor = Sprite(0);
    const std::uint32_t floorColour = floor.At(0, 0);
    const AtomGeometry geometry = GeometryOf(game::kCellSize);
};

TEST_F(SpriteRules, BallsAreTwentyFourToTwentySixPixelsWithEdgesAtLeastThreeToOneAgainstTheFloor) {
    const double r = geometry.BallRadius;
    EXPECT_GE(2 * r, 24.0);
    EXPECT_LE(2 * r, 26.0);
    const double c = geometry.Centre;
    for (const game::AtomKind& kind : game::AtomKinds()) {
        if (kind.Element.empty()) {
            continue;
        }
        const int number = game::SpriteNumberOf(kind.Code);
        const RgbImage sprite = Sprite(number);
        SCOPED_TRACE(Name(number) + " (" + std::string(kind.Element) + ")");
        // The ball's outermost ring of whole pixels: every pixel the ball covers entirely whose
        // middle lies within half a pixel of the edge.
        double worst = 100;
        int ring = 0;
        for (int y = 0; y < game::kCellSize; ++y) {
            for (int x = 0; x < game::kCellSize; ++x) {
                const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
                if (d >= r - 1.25 && d <= r - 0.75) {
                    worst = std::min(worst, Contrast(sprite.At(x, y), floorColour));
                    ++ring;
                }
            }
        }
        EXPECT_GT(ring, 24);
        EXPECT_GE(worst, 3.0);
        // The ball is as large as it says: up and to the left, where no bond or shadow falls,
        // the floor begins just outside it.
        const int inside = static_cast<int>(std::floor(c - (r - 1) / std::sqrt(2.0)));
        const int outside = static_cast<int>(std::floor(c - (r + 1.5) / std::sqrt(2.0)));
        EXPECT_NE(sprite.At(inside, inside), floorColour);
        if (kind.Bonds[7] == 0) {  // no bond up and to the left
            EXPECT_EQ(sprite.At(outside, outside), floorColour);
        }
    }
}

// Runs of bond pixels across a line of the sprite: their widths and the gaps between them.
struct Runs {
    std::vector<int> Widths;
    std::vector<int> Gaps;
};
Runs BondRuns(const RgbImage& sprite, std::uint32_t floorColour, bool alongRow, int at) {
    Runs runs;
    int run = 0;
    int gap = -1;
    for (int i = 0; i <= game::kCellSize; ++i) {
        const std::uint32_t p = i == game::kCellSize ? floorColour : (alongRow ? sprite.At(i, at) : sprite.At(at, i));
        const bool bond = Contrast(p, floorColour) > 4.0;
        if (bond) {
            if (run == 0 && gap >= 0) runs.Gaps.push_back(gap);
            ++run;
        } else {
            if (run > 0) {
                runs.Widths.push_back(run);
                gap = 0;
            }
            run = 0;
            if (gap >= 0) ++gap;
        }
    }
    return runs;
}

TEST_F(SpriteRules, BondLinesAreThreePixelsThickAndTheLinesOfDoubleAndTripleBondsStandApart) {
    EXPECT_EQ(geometry.BondWidth, 3);
    for (const game::AtomKind& kind : game::AtomKinds()) {
        const int number = game::SpriteNumberOf(kind.Code);
        const RgbImage sprite = Sprite(number);
        for (int d = 0; d < game::kBondDirCount; ++d) {
            const int order = kind.Bonds[static_cast<std::size_t>(d)];
            const int dr = game::kBondDirRow[static_cast<std::size_t>(d)];
            const int dc = game::kBondDirCol[static_cast<std::size_t>(d)];
            if (order == 0 || (dr != 0 && dc != 0)) {
                continue;
            }
            SCOPED_TRACE(Name(number) + " direction " + std::to_string(d));
            // Across the stub, at the cell's edge and two pixels in, where no ball covers it.
            for (const int inset : {0, 2}) {
                const int at = (dr > 0 || dc > 0) ? game::kCellSize - 1 - inset : inset;
                const Runs runs = BondRuns(sprite, floorColour, dc == 0, at);
                ASSERT_EQ(static_cast<int>(runs.Widths.size()), order) << "inset " << inset;
                for (const int width : runs.Widths) EXPECT_EQ(width, 3) << "inset " << inset;
                for (const int gap : runs.Gaps) {
                    EXPECT_GE(gap, 3) << "inset " << inset;
                    EXPECT_LE(gap, 4) << "inset " << inset;
                }
            }
        }
    }
}

// The game copies a sprite's pixels as they are; so does this, onto a picture of the board.
void Blit(RgbImage& target, const RgbImage& sprite, int left, int top) {
    for (int y = 0; y < sprite.Height; ++y) {
        for (int x = 0; x < sprite.Width; ++x) {
            const int tx = left + x;
            const int ty = top + y;
            if (tx >= 0 && ty >= 0 && tx < target.Width && ty < target.Height) {
                target.Pixels[static_cast<std::size_t>(ty) * target.Width + tx] = sprite.At(x, y);
            }
        }
    }
}

TEST_F(SpriteRules, AFloorTileDrawnPartWayBetweenCellsLeavesNoSeam) {
    // A slide draws the floor 9, 18 and 27 pixels off the grid, in all four directions.
    RgbImage board{5 * game::kCellSize, 5 * game::kCellSize, {}};
    board.Pixels.resize(static_cast<std::size_t>(board.Width) * board.Height);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) Blit(board, floor, c * game::kCellSize, r * game::kCellSize);
    }
    for (const int shift : {-27, -18, -9, 9, 18, 27}) {
        for (const bool horizontal : {true, false}) {
            RgbImage drawn = board;
            Blit(drawn, floor, 2 * game::kCellSize + (horizontal ? shift : 0),
                 2 * game::kCellSize + (horizontal ? 0 : shift));
            int worst = 0;
            for (std::size_t i = 0; i < drawn.Pixels.size(); ++i) {
                for (const int bits : {0, 8, 16}) {
                    const int a = static_cast<int>((drawn.Pixels[i] >> bits) & 0xFF);
                    const int b = static_cast<int>((board.Pixels[i] >> bits) & 0xFF);
                    worst = std::max(worst, std::abs(a - b));
                }
            }
            EXPECT_LE(worst, 2) << "the floor drawn " << shift << " pixels " << (horizontal ? "across" : "down");
        }
    }
}

double Brightness(std::uint32_t pixel) {
    return 0.299 * ((pixel >> 16) & 0xFF) + 0.587 * ((pixel >> 8) & 0xFF) + 0.114 * (pixel & 0xFF);
}

TEST_F(SpriteRules, WallsJoinIntoOneCalmMassDarkerThanTheAtoms) {
    const RgbImage wall = Sprite(1);
    // Across the joint from one wall to the next the stone changes no more than it does from one
    // pixel to the next inside a wall.
    double inside = 0;
    double across = 0;
    for (int i = 0; i < game::kCellSize; ++i) {
        for (int j = 0; j + 1 < game::kCellSize; ++j) {
            inside += std::abs(Brightness(wall.At(j, i)) - Brightness(wall.At(j + 1, i))) +
                      std::abs(Brightness(wall.At(i, j)) - Brightness(wall.At(i, j + 1)));
        }
        across += std::abs(Brightness(wall.At(game::kCellSize - 1, i)) - Brightness(wall.At(0, i))) +
                  std::abs(Brightness(wall.At(i, game::kCellSize - 1)) - Brightness(wall.At(i, 0)));
    }
    inside /= 2.0 * game::kCellSize * (game::kCellSize - 1);
    across /= 2.0 * game::kCellSize;
    EXPECT_LE(across, 1.5 * inside + 0.5);
    // Calm: no pixel far from the wall's mean.
    double mean = 0;
    for (const std::uint32_t p : wall.Pixels) mean += Brightness(p);
    mean /= static_cast<double>(wall.Pixels.size());
    for (const std::uint32_t p : wall.Pixels) ASSERT_LE(std::abs(Brightness(p) - mean), 20);
    // Darker than every atom's ball: the ball's disc is brighter on the whole than the wall.
    const double c = geometry.Centre;
    for (const game::AtomKind& kind : game::AtomKinds()) {
        if (kind.Element.empty()) continue;
        const RgbImage sprite = Sprite(game::SpriteNumberOf(kind.Code));
        double disc = 0;
        int count = 0;
        for (int y = 0; y < game::kCellSize; ++y) {
            for (int x = 0; x < game::kCellSize; ++x) {
                if (std::hypot(x + 0.5 - c, y + 0.5 - c) <= geometry.BallRadius - 1) {
                    disc += Brightness(sprite.At(x, y));
                    ++count;
                }
            }
        }
        EXPECT_GT(disc / count, mean) << Name(game::SpriteNumberOf(kind.Code));
    }
}

}  // namespace
}  // namespace velmor::tools
