// What the page adds through the game window: a swipe that picks an atom up and slides it, the
// state told in words, and high scores and solved levels brought in from another game's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/results_import.h"
#include "app/spoken_state.h"
#include "app/touch_swipe.h"
#include "scores/progress_file.h"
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

// The moves written as the progress file writes them.
std::vector<game::Move> Moves(const std::vector<std::string>& words) {
    std::vector<game::Move> moves;
    for (const std::string& word : words) moves.push_back(game::ParseMove(word).value());
    return moves;
}

std::string WriteProgressFile(const std::string& name, const scores::Progress& progress) {
    std::ofstream(name, std::ios::binary) << scores::ProgressText(progress);
    return name;
}

scores::Progress SavedProgressFile() {
    std::ifstream in(scores::kProgressFileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const scores::ProgressParse parse = scores::ParseProgress(text);
    EXPECT_FALSE(parse.Problem) << text;
    return parse.Read;
}

TEST(ImportProgressFile, KeepsTheSolvedLevelsOfBothGamesAndTheShorterSolutionOfEach) {
    Game g(0, kLevelLines, true);
    TGameForm& f = *g.form;
    g.CommitName();
    // This game has solved level 1 in two moves; the other game level 1 in three and level 2.
    f.SavedProgress.Solved[1] = Moves({"r2c2R", "r4c3U"});
    scores::Progress other;
    other.LevelSet = f.SavedProgress.LevelSet;
    other.Name = "Other";
    other.Level = 2;
    other.Solved[1] = Moves({"r2c2R", "r4c3U", "r2c7L"});
    other.Solved[2] = Moves({"r4c2U"});
    other.Hinted.insert(2);
    other.ProvenPar[3] = Moves({"r2c2R"});
    // Brought in under its own name, as the page hands it over.
    std::filesystem::create_directory("import");
    const std::string path = WriteProgressFile("import/" + std::string(scores::kProgressFileName), other);

    EXPECT_EQ(ImportResultsFile(f, path), "1 solved level was merged into the progress.");
    const scores::Progress saved = SavedProgressFile();
    EXPECT_EQ(saved.Solved.at(1), Moves({"r2c2R", "r4c3U"}));
    EXPECT_EQ(saved.Solved.at(2), Moves({"r4c2U"}));
    EXPECT_EQ(saved.Hinted, std::set<int>{2});
    EXPECT_EQ(saved.ProvenPar, other.ProvenPar);
    // The level in play and the name stay this game's.
    EXPECT_EQ(saved.Level, f.State.Level);
    EXPECT_EQ(saved.Name, f.Edit1.Text());
    EXPECT_EQ(f.SavedProgress.Solved, saved.Solved);

    EXPECT_EQ(ImportResultsFile(f, path), "Every solved level of the file is in this game's progress already.");
    // A shorter solution of a level this game has solved is taken.
    other.Solved = {{1, Moves({"r4c3U"})}};
    other.Hinted.clear();
    EXPECT_EQ(ImportProgressFile(f, WriteProgressFile("shorter.txt", other)),
              "1 solved level was merged into the progress.");
    EXPECT_EQ(SavedProgressFile().Solved.at(1), Moves({"r4c3U"}));
    EXPECT_EQ(SavedProgressFile().Solved.at(2), Moves({"r4c2U"}));
}

TEST(ImportProgressFile, RefusesWhatIsNoProgressOfTheseLevelsAndTakesNothingOfIt) {
    Game g(0, kLevelLines, true);
    TGameForm& f = *g.form;
    scores::Progress base;
    base.LevelSet = f.SavedProgress.LevelSet;
    base.Solved[2] = Moves({"r4c2U"});
    scores::Progress foreign = base;
    foreign.LevelSet = "0123456789abcdef";
    scores::Progress beyond = base;
    beyond.Solved[40] = Moves({"r4c2U"});
    std::ofstream("plain.txt", std::ios::binary) << "just some text\r\n";
    const struct {
        std::string path;
        std::string told;
    } cases[] = {
        {WriteProgressFile("foreign.txt", foreign),
         "The progress in the file belongs to another level file, so none of it was merged."},
        {WriteProgressFile("beyond.txt", beyond),
         "The progress could not be read in: the file VELMORSAVE.TXT names level 40, which the level file does not "
         "hold."},
        {"plain.txt",
         "The progress could not be read in: the file VELMORSAVE.TXT is no progress file of this game "
         "(its first line is not \"Velmor progress 1\")."},
        {"missing.txt", "The progress could not be read in: the file VELMORSAVE.TXT is unreadable or too large."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImportProgressFile(f, c.path), c.told) << c.path;
        EXPECT_TRUE(f.SavedProgress.Solved.empty()) << c.path;
    }
    // Without the additions the game keeps no progress to merge into.
    f.Additions = false;
    EXPECT_EQ(ImportProgressFile(f, WriteProgressFile("fine.txt", base)),
              "This game keeps no progress, so none was merged.");
    EXPECT_TRUE(f.SavedProgress.Solved.empty());
}

}  // namespace
}  // namespace velmor::app::testing
