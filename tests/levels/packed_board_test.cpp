// The solver's packed board finds where slides stop with bit masks instead of the game's own
// slide; both must agree on every slide of every position the stored solutions pass through.
#include <gtest/gtest.h>

#include <ios>
#include <random>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/slide.h"
#include "solver/packed_board.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"

namespace velmor::solver {
namespace {

PackedBoard Pack(const game::GameState& s) {
    PackedBoard board;
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) {
            if (game::BoardCell(s, r, c) == game::kFloor) board.Free(CellOf(r, c));
        }
    }
    return board;
}

// The directions DirsStoppingIn names for an atom on `cell` must be exactly those whose slide
// moves and stops on a cell of `allowed`: for no cell, every cell but the atom's own, and sets
// drawn at random.
void ExpectStopSetsAgree(const PackedBoard& board, int cell, std::mt19937_64& rng, const std::string& where) {
    std::vector<RaySet> sets = {0, ~OwnRayBits(cell)};
    for (int i = 0; i < 6; ++i) sets.push_back(rng() & ~OwnRayBits(cell));
    for (const RaySet allowed : sets) {
        unsigned expected = 0;
        for (int dir = 0; dir < 4; ++dir) {
            const int stop = board.SlideStop(cell, dir);
            if (stop != cell && ((allowed >> (16 * dir + RayBit(dir, stop))) & 1u) != 0) expected |= 1u << dir;
        }
        EXPECT_EQ(board.DirsStoppingIn(cell, allowed), expected)
            << where << ": cell " << cell << ", allowed " << std::hex << allowed;
    }
}

// Every atom of the position sent in every direction, by both slides.
void ExpectSameSlides(const game::GameState& s, const std::string& where) {
    const PackedBoard board = Pack(s);
    std::mt19937_64 rng(static_cast<std::uint64_t>(s.BoardRows * 131 + s.BoardWidth));
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) {
            if (!game::IsAtom(game::BoardCell(s, r, c))) continue;
            for (int dir = 0; dir < 4; ++dir) {
                const game::SlidePath path = game::TraceSlide(s, {r, c}, game::kDirections[dir]);
                const int stop = board.SlideStop(CellOf(r, c), dir);
                EXPECT_EQ(RowOf(stop), path.Stop().Row) << where << ": r" << r << "c" << c << " direction " << dir;
                EXPECT_EQ(ColOf(stop), path.Stop().Col) << where << ": r" << r << "c" << c << " direction " << dir;
            }
            ExpectStopSetsAgree(board, CellOf(r, c), rng, where);
        }
    }
}

TEST(PackedBoard, AgreesWithTheGamesSlideAlongEveryStoredSolution) {
    const tools::LevelFileContents file = tools::ReadLevelFile(VELMOR_LEVEL_FILE);
    ASSERT_EQ(file.Error, "");
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    ASSERT_TRUE(stored.Problems.empty());
    int positions = 0;
    for (const auto& [level, moves] : stored.Moves) {
        ASSERT_LE(static_cast<std::size_t>(level), file.Levels.size());
        game::GameState s = StateOfLevel(file.Levels[level - 1]);
        for (std::size_t m = 0; m <= moves.size(); ++m) {
            ExpectSameSlides(s, "level " + std::to_string(level) + " before move " + std::to_string(m + 1));
            ++positions;
            if (m < moves.size()) {
                ASSERT_TRUE(game::PlayMove(s, moves[m]));
            }
        }
    }
    EXPECT_GT(positions, 44);
}

// The edges of the packed square: a board as wide and as tall as the game allows.
TEST(PackedBoard, SlidesToTheFarEdgesOfTheLargestBoard) {
    game::LevelLayout level;
    level.BoardClosed = true;
    level.BoardLines.assign(16, "1" + std::string(13, '0') + "1");
    level.BoardLines.front() = level.BoardLines.back() = std::string(15, '1');
    level.BoardLines[1][1] = '2';
    level.BoardLines[14][13] = '3';
    level.MoleculeLines = {"23"};
    const game::GameState s = StateOfLevel(level);
    ExpectSameSlides(s, "the largest board");
    const PackedBoard board = Pack(s);
    EXPECT_EQ(board.SlideStop(CellOf(2, 2), 1), CellOf(15, 2));
    EXPECT_EQ(board.SlideStop(CellOf(2, 2), 3), CellOf(2, 14));
    EXPECT_EQ(board.SlideStop(CellOf(15, 14), 0), CellOf(2, 14));
    EXPECT_EQ(board.SlideStop(CellOf(15, 14), 2), CellOf(15, 2));
}

}  // namespace
}  // namespace velmor::solver
