// What the page adds through the game window: a swipe that picks an atom up and slides it, the
// state told in words, and high scores brought in from another game's score file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/results_import.h"
#include "app/spoken_state.h"
#include "app/touch_swipe.h"
#include "scores/score_file.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

// The middle of board cell (row, col) on the picture.
int CellX(int col) { return game::CellLeft(col) + game::kCellSize / 2; }
int CellY(int row) { return game::CellTop(row) + game::kCellSize / 2; }

TEST(Swipe, PicksTheAtomUpAndSlidesItAsAPressAndAnArrowDo) {
    Game g(2);
    TGameForm& f = *g.form;
    // The atom "H" at (2, 2) slides right to (2, 7), as the keyboard's Enter and Right take it.
    SwipeAtom(f, CellX(2), CellY(2), game::kKeyRight);
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.Board[2][7], 'H');
    EXPECT_EQ(f.State.Board[2][2], '0');
    EXPECT_EQ(f.State.Selected, 1);
    // A swipe that starts on the floor, on the wall or beside the board moves nothing.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{CellX(2), CellY(2)}, {CellX(1), CellY(1)}, {20, 20}}) {
        SwipeAtom(f, x, y, game::kKeyDown);
        EXPECT_EQ(f.State.Steps, 1) << x << ", " << y;
        EXPECT_EQ(f.State.Board[2][7], 'H');
    }
    // The atom already picked up slides on without being put down first.
    SwipeAtom(f, CellX(7), CellY(2), game::kKeyLeft);
    EXPECT_EQ(f.State.Steps, 2);
    EXPECT_EQ(f.State.Board[2][7], '0');
}

TEST(Swipe, ABlankNameMovesNothingAsItsPressDoesNothing) {
    Game g(0);
    TGameForm& f = *g.form;
    f.Edit1.SetText("   ");
    SwipeAtom(f, CellX(2), CellY(2), game::kKeyRight);
    EXPECT_EQ(f.State.Steps, 0);
    EXPECT_EQ(f.State.Board[2][2], 'H');
}

TEST(SpokenState, TellsTheLevelTheStepsAndTheAtomUnderTheCursor) {
    Game g(0);
    TGameForm& f = *g.form;
    const std::string start = SpokenState(f);
    // The tests' atom "H" is the carbon of a triple bond.
    EXPECT_EQ(start,
              "Level 1, WATER. 0 steps. Cursor at row 2, column 2: carbon, single to the left, triple to the right.");
    g.CommitName();
    g.app.Key(game::kKeyEnter);
    const std::string held = SpokenState(f);
    EXPECT_TRUE(held.ends_with(", picked up.")) << held;
    g.app.Key(game::kKeyRight);
    const std::string moved = SpokenState(f);
    EXPECT_EQ(moved,
              "Level 1, WATER. 1 step. Cursor at row 2, column 7: carbon, single to the left, triple to the right, "
              "picked up.");
}

TEST(SpokenState, SaysTheHintOnShowInTheStripsWords) {
    Game g(0, kLevelLines, true);
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(game::kKeyI);
    const std::string thinking = SpokenState(f);
    EXPECT_TRUE(thinking.ends_with(" Hint: thinking...")) << thinking;
    ASSERT_TRUE(g.app.DeliverThreadPosts(std::chrono::seconds(30)));
    const std::string counted = SpokenState(f);
    EXPECT_TRUE(counted.ends_with(" " + f.StripMessage() + ".")) << counted;
    EXPECT_NE(counted.find(" moves to go"), std::string::npos) << counted;
    // A move drops the hint, and its words with it.
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyDown);
    EXPECT_EQ(SpokenState(f).find("Hint:"), std::string::npos) << SpokenState(f);
}

// A score file of the tests' levels with one record for each level given.
std::string WriteScoreFile(const std::string& name, const std::vector<std::pair<int, std::string>>& records,
                           int levels) {
    std::vector<std::string> lines = scores::FreshScoreLines(levels);
    for (const auto& [level, record] : records) {
        const auto header = std::find(lines.begin(), lines.end(), scores::LevelHeaderText(level));
        lines.insert(header + 1, record);
    }
    std::ofstream(name, std::ios::binary) << scores::ScoreFileText(lines);
    return name;
}

TEST(ImportScoreFile, MergesTheRecordsItLacksOnceAndRefusesWhatIsNoScoreFile) {
    Game g(0);
    TGameForm& f = *g.form;
    const int levels = f.State.LevelCount;
    const std::string zed = scores::ScoreRecord("Zed", 9);
    const std::string yan = scores::ScoreRecord("Yan", 4);
    const std::string path = WriteScoreFile("brought.txt", {{1, zed}, {2, yan}}, levels);

    EXPECT_EQ(ImportScoreFile(f, path), "2 records were merged into the high scores.");
    // The panel of the level in play shows them, and the file holds both.
    EXPECT_EQ(f.State.ScorePanelShown, 1);
    EXPECT_NE(std::find(f.State.ScoreTable.begin(), f.State.ScoreTable.end(), zed), f.State.ScoreTable.end());
    std::ifstream in(scores::kScoreFileName, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find(zed + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(yan + "\r\n"), std::string::npos) << saved;

    EXPECT_EQ(ImportScoreFile(f, path), "Every record of the file is among this game's high scores already.");
    std::ofstream("plain.txt", std::ios::binary) << "just some text\r\n";
    EXPECT_EQ(ImportScoreFile(f, "plain.txt"), "The file holds no high scores of Velmor.");
    std::filesystem::create_directory("folder.txt");
    EXPECT_EQ(ImportScoreFile(f, "folder.txt").rfind("The high scores could not be read in: ", 0), 0u);
}

}  // namespace
}  // namespace velmor::app::testing
