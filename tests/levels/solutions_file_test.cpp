// The stored solutions file: written lines read back, and every kind of bad line reported.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "solver/solutions_file.h"
#include "tests/support/scratch_dir.h"

namespace velmor::solver {
namespace {

using game::Direction;
using game::Move;

TEST(SolutionsFile, WrittenLinesReadBack) {
    const velmor::testing::ScratchDir dir("solutions");
    const std::vector<Move> moves = {{{3, 2}, Direction::Right}, {{2, 3}, Direction::Down}, {{12, 14}, Direction::Up}};
    // The line holds the level, the number of moves, then each move as row, column and the first
    // letter of its direction, so {{3, 2}, Right} becomes r3c2R.
    EXPECT_EQ(SolutionLine(7, moves), "7 3 r3c2R r2c3D r12c14U");
    // Comments, blank lines and CR LF line ends are all allowed.
    const std::string path = dir.Write("solutions.txt", "# comment\n\n" + SolutionLine(7, moves) + "\r\n" +
                                                            SolutionLine(1, {}) + "\n" + BoundLine(7, 2) + "\n");
    EXPECT_EQ(BoundLine(7, 2), "7 bound 2");
    const StoredSolutions read = ReadSolutions(path);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
    // Level 1 counts here although it has no moves: a stored solution of zero moves is still an
    // entry. Level 7's bound adds none, since bounds are kept in a map of their own.
    ASSERT_EQ(read.Moves.size(), 2u);
    EXPECT_EQ(read.Moves.at(7), moves);
    EXPECT_TRUE(read.Moves.at(1).empty());
    EXPECT_EQ(read.Bounds, (std::map<int, int>{{7, 2}}));
}

TEST(SolutionsFile, BadLinesAreReportedWithFileAndLine) {
    struct Case {
        const char* contents;
        const char* problem;
    };
    const Case cases[] = {
        {"1 2 r3c2R\n", "line 1: claims 2 moves but holds 1"},
        {"# two\n1 1 r3c2X\n", "line 2: \"r3c2X\" is not a move"},
        {"1 1 r3c2R\n1 1 r3c2L\n", "line 2: level 1 comes a second time"},
        {"r3c2R\n", "line 1: does not begin with a level number"},
        {"0 0\n", "line 1: does not begin with a level number"},
        {"1 x r3c2R\n", "line 1: does not begin with a level number"},
        {"1 bound\n", "line 1: holds no number of moves after \"bound\""},
        {"1 bound 3 4\n", "line 1: holds no number of moves after \"bound\""},
        {"1 bound 3\n1 bound 4\n", "line 2: level 1's bound comes a second time"},
    };
    const velmor::testing::ScratchDir dir("solutions");
    for (const Case& c : cases) {
        const std::string path = dir.Write("bad.txt", c.contents);
        const StoredSolutions read = ReadSolutions(path);
        // Stops the test unless there is exactly one problem, as the next line indexes it.
        ASSERT_EQ(read.Problems.size(), 1u) << c.contents;
        // Searching backwards from position 0 can match only at the start, so this compares a
        // prefix and lets the message go on after it.
        EXPECT_EQ(read.Problems[0].rfind(path + ": " + c.problem, 0), 0u) << read.Problems[0];
    }
    const std::string missing = dir.File("missing.txt");
    EXPECT_EQ(ReadSolutions(missing).Problems, std::vector<std::string>{missing + ": cannot be read"});
}

}  // namespace
}  // namespace velmor::solver
