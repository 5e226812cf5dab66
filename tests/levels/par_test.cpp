// Par from the stored solutions: the shipped file belongs to the shipped levels, and a file made
// for other levels is refused with the reason, naming it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "solver/par.h"
#include "solver/solutions_file.h"
#include "tests/support/scratch_dir.h"

namespace velmor::solver {
namespace {

// Par must equal the length of the stored solution for each level whose solution carries no bound.
TEST(Par, TheShippedSolutionsBelongToTheShippedLevels) {
    const ParTable par = ReadPar(VELMOR_SOLUTIONS_FILE, VELMOR_LEVEL_FILE);
    EXPECT_EQ(par.Error, "");
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    for (const auto& [level, moves] : stored.Moves) {
        // A bound marks a level whose solution is not proven shortest; it has moves on file but no
        // par.
        if (stored.Bounds.count(level)) continue;
        ASSERT_TRUE(par.Par.count(level)) << "level " << level;
        EXPECT_EQ(par.Par.at(level), static_cast<int>(moves.size())) << "level " << level;
    }
}

// Two levels of one and two moves; each case a solutions file for them.
TEST(Par, RefusesSolutionsThatDoNotBelongToTheLevels) {
    // Level 1 is won by r2c4L, which stops the 3 at r2c3 beside the 2. In level 2 the 3 first goes
    // up to r2c5, then left until the 2 at r2c2 stops it at r2c3.
    const char* levels =
        "* one move\r\n11111\r\n12031\r\n11111\r\n+\r\n23\r\n"
        "* two moves\r\n111111\r\n120001\r\n100031\r\n111111\r\n+\r\n23\r\n";
    struct Case {
        const char* name;
        const char* solutions;
        const char* error;  // empty when the file is taken
        int firstPar;       // level 1's par, 0 for none
    };
    // A solution line holds the level, its number of moves and the moves. In the case without a
    // win, r3c5U leaves the atoms apart at r2c2 and r2c5; r2c3 in the case that shifts nothing is
    // an empty floor cell.
    const Case cases[] = {
        {"both levels", "1 1 r2c4L\n2 2 r3c5U r2c5L\n", "", 1},
        {"one level only", "# a comment\n2 2 r3c5U r2c5L\n", "", 0},
        {"a level the file lacks", "3 1 r2c4L\n", "LEVELS.TXT: it holds level 3, which has only 2 levels", 0},
        {"a move that shifts nothing", "1 1 r2c3L\n", "the solution of level 1: move 1 (r2c3L) shifts no atom", 0},
        {"no win", "2 1 r3c5U\n", "the solution of level 2: not won by its 1 moves", 0},
        {"a win before the end", "1 2 r2c4L r2c2D\n", "the solution of level 1: won after 1 of its moves", 0},
        {"a line that is no solution", "1 2 r2c4L\n", "line 1: claims 2 moves but holds 1", 0},
        {"a level too long to prove has no par", "1 1 r2c4L\n1 bound 1\n", "", 0},
    };
    for (const Case& c : cases) {
        velmor::testing::ScratchDir dir("par");
        // Binary mode keeps the line ends exactly as written, and each temporary stream closes its
        // file at the end of the statement, before ReadPar opens it.
        std::ofstream(dir.File("LEVELS.TXT"), std::ios::binary) << levels;
        std::ofstream(dir.File("solutions.txt"), std::ios::binary) << c.solutions;
        const ParTable par = ReadPar(dir.File("solutions.txt"), dir.File("LEVELS.TXT"));
        if (std::string(c.error).empty()) {
            EXPECT_EQ(par.Error, "") << c.name;
        } else {
            // The message must name the solutions file and also give the reason; searching for
            // both parts leaves the wording around them free.
            EXPECT_NE(par.Error.find(dir.File("solutions.txt")), std::string::npos) << c.name << ": " << par.Error;
            EXPECT_NE(par.Error.find(c.error), std::string::npos) << c.name << ": " << par.Error;
            EXPECT_TRUE(par.Par.empty()) << c.name;
        }
        // Looking up a missing level with at() would throw, so count() is asked first and 0 stands
        // for no par.
        EXPECT_EQ(par.Par.count(1) ? par.Par.at(1) : 0, c.firstPar) << c.name;
    }
}

TEST(Par, NamesTheFileThatCannotBeRead) {
    velmor::testing::ScratchDir dir("par");
    std::ofstream(dir.File("LEVELS.TXT"), std::ios::binary) << "*\r\n11111\r\n12031\r\n11111\r\n+\r\n23\r\n";
    const ParTable missing = ReadPar(dir.File("none.txt"), dir.File("LEVELS.TXT"));
    EXPECT_NE(missing.Error.find(dir.File("none.txt")), std::string::npos) << missing.Error;
    // Neither file exists here, and the error must still name the level file.
    const ParTable noLevels = ReadPar(dir.File("none.txt"), dir.File("NOLEVELS.TXT"));
    EXPECT_NE(noLevels.Error.find(dir.File("NOLEVELS.TXT")), std::string::npos) << noLevels.Error;
}

}  // namespace
}  // namespace velmor::solver
