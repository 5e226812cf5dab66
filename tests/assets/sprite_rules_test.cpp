// Rules the board's sprites keep, measured on their pixels: atoms that stand out from the floor
// with letters that read on them, bond lines that read at a glance, a floor that leaves no seam
// and walls of bevelled stone blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <set>
#include <string>
#include <vector>

#include "art_figures.h"
#include "game/atom_kinds.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {
namespace {

using testing::Brightness;
using testing::Contrast;
using testing::Figures;

RgbImage Sprite(int number, bool lettered = true) { return MakeCellSprite(number, lettered).Image(); }
std::string Name(int number) { return game::SpriteFileName(number); }

class SpriteRules : public ::testing::Test {
protected:
    const RgbImage floor = Sprite(0);
    const std::uint32_t floorColour = floor.At(0, 0);
    const AtomGeometry geometry = GeometryOf(game::kCellSize);
};

TEST_F(SpriteRules, BallsAreTwentyFourToTwentySixPixelsAcross) {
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
        // Up and to the left, where no bond or shadow falls, the floor begins just outside the ball.
        const int inside = static_cast<int>(std::floor(c - (r - 1) / std::sqrt(2.0)));
        const int outside = static_cast<int>(std::floor(c - (r + 1.5) / std::sqrt(2.0)));
        EXPECT_NE(sprite.At(inside, inside), floorColour);
        if (kind.Bonds[7] == 0) {  // no bond up and to the left
            EXPECT_EQ(sprite.At(outside, outside), floorColour);
        }
    }
}

// An atom's pixels sorted by what they show. The atom is drawn over black and over white: where
// both agree, the atom itself covers the pixel wholly (its body, its bonds, its letter); where they
// differ, the pixel is floor, shadow or an edge blended with them. The letter's pixels are those
// where the sprite differs from the same atom drawn without its letter.
struct AtomPixels {
    RgbImage Sprite;                 // the sprite as the game gets it
    RgbImage Plain;                  // the same without the letter
    std::vector<bool> Opaque;        // covered by the atom alone
    std::vector<bool> Letter;        // changed by the letter
    std::vector<bool> NearLetter;    // the letter's pixels and their eight neighbours
    std::vector<bool> Body;          // covered by the atom, not a bond line, not near the letter
    std::uint32_t LetterColour = 0;  // the letter's most inked pixel
};

AtomPixels Sort(const game::AtomKind& kind) {
    const int number = game::SpriteNumberOf(kind.Code);
    const int n = game::kCellSize;
    auto drawnOver = [&](const Rgb& ground) {
        Canvas canvas(n, n, ground);
        DrawAtom(canvas.Cr(), kind, 0, 0, n, false);
        return canvas.Image();
    };
    const RgbImage overBlack = drawnOver(Rgb{});
    const RgbImage overWhite = drawnOver(Rgb{1, 1, 1});
    AtomPixels p{Sprite(number), Sprite(number, false), {}, {}, {}, {}, 0};
    const auto count = static_cast<std::size_t>(n * n);
    p.Opaque.assign(count, false);
    p.Letter.assign(count, false);
    p.NearLetter.assign(count, false);
    p.Body.assign(count, false);
    double strongest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        p.Opaque[i] = overBlack.Pixels[i] == overWhite.Pixels[i];
        p.Letter[i] = p.Sprite.Pixels[i] != p.Plain.Pixels[i];
        if (p.Letter[i] && Contrast(p.Sprite.Pixels[i], p.Plain.Pixels[i]) > strongest) {
            strongest = Contrast(p.Sprite.Pixels[i], p.Plain.Pixels[i]);
            p.LetterColour = p.Sprite.Pixels[i];
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < n && ny < n && p.Letter[static_cast<std::size_t>(ny * n + nx)]) {
                        p.NearLetter[static_cast<std::size_t>(y * n + x)] = true;
                    }
                }
            }
        }
    }
    // The bond lines are the colour in which a bond leaves the cell.
    std::set<std::uint32_t> bondColours;
    for (int d = 0; d < game::kBondDirCount; ++d) {
        if (kind.Bonds[static_cast<std::size_t>(d)] == 0) continue;
        const int dr = game::kBondDirRow[static_cast<std::size_t>(d)];
        const int dc = game::kBondDirCol[static_cast<std::size_t>(d)];
        const double at = GeometryOf(n).Centre;
        const int x = dc > 0 ? n - 1 : dc < 0 ? 0 : static_cast<int>(at);
        const int y = dr > 0 ? n - 1 : dr < 0 ? 0 : static_cast<int>(at);
        if (dr == 0 || dc == 0) bondColours.insert(p.Plain.At(x, y));
    }
    for (std::size_t i = 0; i < count; ++i) {
        p.Body[i] = p.Opaque[i] && !p.NearLetter[i] && bondColours.count(p.Plain.Pixels[i]) == 0;
    }
    return p;
}

TEST_F(SpriteRules, EveryAtomsBodyStandsAtLeastThreeToOneAgainstTheFloor) {
    Figures() << "Atom bodies against the floor (lowest pixel, body's mean luminance):\n";
    for (const game::AtomKind& kind : game::AtomKinds()) {
        const int number = game::SpriteNumberOf(kind.Code);
        SCOPED_TRACE(Name(number));
        const AtomPixels p = Sort(kind);
        double lowest = 100;
        double luminance = 0;
        int pixels = 0;
        for (std::size_t i = 0; i < p.Body.size(); ++i) {
            if (p.Body[i]) {
                lowest = std::min(lowest, Contrast(p.Sprite.Pixels[i], floorColour));
                luminance += testing::RelativeLuminance(p.Sprite.Pixels[i]);
                ++pixels;
            }
        }
        // A ball covers some 400 pixels, a connector's plate some 100, less its bond lines.
        EXPECT_GT(pixels, kind.Element.empty() ? 40 : 250);
        EXPECT_GE(lowest, 3.0);
        Figures() << "  " << Name(number) << " " << std::left << std::setw(2)
                  << (kind.Element.empty() ? "-" : std::string(kind.Element)) << std::right << std::fixed
                  << std::setprecision(2) << "  lowest " << lowest << ":1  mean "
                  << testing::LuminanceContrast(luminance / pixels, testing::RelativeLuminance(floorColour)) << ":1\n";
    }
}

TEST_F(SpriteRules, EveryLetterStandsAtLeastFourAndAHalfToOneAgainstTheBodyAroundIt) {
    Figures() << "Letters against the body under and around them (lowest):\n";
    const int n = game::kCellSize;
    for (const game::AtomKind& kind : game::AtomKinds()) {
        if (kind.Element.empty()) continue;
        const int number = game::SpriteNumberOf(kind.Code);
        SCOPED_TRACE(Name(number));
        const AtomPixels p = Sort(kind);
        // The letter is there, in strokes of its own colour, and stands in the ball's middle.
        int inked = 0;
        int left = n;
        int right = -1;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const auto i = static_cast<std::size_t>(y * n + x);
                if (p.Letter[i] && Contrast(p.Sprite.Pixels[i], p.LetterColour) < 1.15) {
                    ++inked;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_GE(inked, 20) << "too little of the letter is drawn in its own colour";
        EXPECT_LE(std::abs(left + right + 1 - 2 * GeometryOf(n).Centre), 2.0) << left << " to " << right;
        // Every pixel of the body the letter stands on or beside, highlights included, is far
        // enough from the letter's colour: under the letter and one pixel around it, in the
        // picture drawn without the letter.
        double lowest = 100;
        for (std::size_t i = 0; i < p.NearLetter.size(); ++i) {
            if (p.NearLetter[i] && p.Opaque[i]) {
                lowest = std::min(lowest, Contrast(p.LetterColour, p.Plain.Pixels[i]));
            }
        }
        EXPECT_GE(lowest, 4.5);
        Figures() << "  " << Name(number) << " " << std::left << std::setw(2) << kind.Element << std::right
                  << std::fixed << std::setprecision(2) << "  " << lowest << ":1\n";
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

// The wall tile's rows of mortar: those much darker than the tile as a whole.
std::vector<int> JointRows(const RgbImage& wall) {
    const int n = game::kCellSize;
    double tile = 0;
    for (const std::uint32_t p : wall.Pixels) tile += Brightness(p);
    tile /= static_cast<double>(wall.Pixels.size());
    std::vector<int> joints;
    for (int i = 0; i < n; ++i) {
        double line = 0;
        for (int x = 0; x < n; ++x) line += Brightness(wall.At(x, i));
        if (line / n < 0.6 * tile) joints.push_back(i);
    }
    return joints;
}

double RowBrightness(const RgbImage& wall, int row, int from, int to) {
    const int n = game::kCellSize;
    const int y = (row + n) % n;
    double sum = 0;
    for (int x = from; x < to; ++x) sum += Brightness(wall.At((x + n) % n, y));
    return sum / (to - from);
}

TEST_F(SpriteRules, WallsStandAtLeastThreeToOneAgainstTheFloor) {
    const RgbImage wall = Sprite(1);
    double luminance = 0;
    int bright = 0;
    for (const std::uint32_t p : wall.Pixels) {
        luminance += testing::RelativeLuminance(p);
        bright += Contrast(p, floorColour) >= 3.0 ? 1 : 0;
    }
    luminance /= static_cast<double>(wall.Pixels.size());
    const double share = static_cast<double>(bright) / static_cast<double>(wall.Pixels.size());
    const double mean = testing::LuminanceContrast(luminance, testing::RelativeLuminance(floorColour));
    // The wall as a whole, and the stone faces that make up most of it; the thin mortar lines
    // and the shaded bevels may be darker.
    EXPECT_GE(mean, 3.0);
    EXPECT_GE(share, 0.75);
    Figures() << std::fixed << std::setprecision(2) << "Wall against the floor: mean luminance " << mean << ":1, "
              << std::setprecision(0) << share * 100 << " % of its pixels at 3:1 or more\n";
}

TEST_F(SpriteRules, WallsAreBlocksOfStoneWithALitTopAndAShadedBottom) {
    const RgbImage wall = Sprite(1);
    const int n = game::kCellSize;
    // Courses of blocks: rows of mortar across the whole tile, at least two.
    const std::vector<int> rows = JointRows(wall);
    ASSERT_GE(rows.size(), 2u) << "no courses of blocks";
    double face = 0;
    int faceRows = 0;
    for (int y = 0; y < n; ++y) {
        if (std::find(rows.begin(), rows.end(), y) == rows.end()) {
            face += RowBrightness(wall, y, 0, n);
            ++faceRows;
        }
    }
    face /= faceRows;
    // Depth: every block's top edge, just under a joint, is lit and its bottom edge, just above
    // the next, is shaded.
    for (const int joint : rows) {
        EXPECT_GT(RowBrightness(wall, joint + 1, 0, n), face + 10) << "the row under the joint at " << joint;
        EXPECT_LT(RowBrightness(wall, joint - 1, 0, n), face - 10) << "the row above the joint at " << joint;
    }
    // Within each course the blocks end in upright joints, at different places in neighbouring
    // courses, as in a laid wall (a lattice would cross them).
    std::vector<int> upright;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int top = rows[k] + 1;
        const int bottom = k + 1 < rows.size() ? rows[k + 1] : rows[0] + n;
        int darkest = -1;
        double least = 1e9;
        for (int x = 0; x < n; ++x) {
            double column = 0;
            for (int y = top + 1; y < bottom - 1; ++y) column += Brightness(wall.At(x, y % n));
            if (column < least) {
                least = column;
                darkest = x;
            }
        }
        EXPECT_LT(least / (bottom - top - 2), 0.6 * face) << "no upright joint in the course from row " << top;
        upright.push_back(darkest);
    }
    EXPECT_NE(std::set<int>(upright.begin(), upright.end()).size(), 1u) << "the courses' joints line up";
}

}  // namespace
}  // namespace velmor::tools
