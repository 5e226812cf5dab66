// The high-score panel: what it draws, that every showing saves the file, and the filter on pasted names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scores/record.h"
#include "scores/score_file.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

std::string ScoreFileOnDisk() {
    std::ifstream in(scores::kScoreFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where record line i (from 1) is drawn: its leading blank stands on silver.
int RecordY(int i) { return 37 * i + 60; }

TEST(ScorePanel, DrawsTheBoxTheRecordsAndTheOkBox) {
    struct Case {
        int records;
    };
    for (const Case c : {Case{0}, Case{2}, Case{6}, Case{8}}) {
        SCOPED_TRACE(c.records);
        Game g;
        TGameForm& f = *g.form;
        f.State.ScoreTable.clear();
        for (int i = 0; i < c.records; ++i) {
            f.State.ScoreTable.push_back(scores::ScoreRecord("Pl" + std::to_string(i), 10 + i));
        }
        scores::UpdateScoreCount(f.State);
        f.ShowScores();

        EXPECT_EQ(f.State.ScorePanelShown, 1);
        // The grey box with its black outline, and the title on grey.
        EXPECT_EQ(g.Pixel(206, 40), platform::clBlack);
        EXPECT_EQ(g.Pixel(552, 409), platform::clBlack);
        EXPECT_EQ(g.Pixel(207, 41), platform::clGray);
        EXPECT_EQ(g.Pixel(551, 408), platform::clGray);
        EXPECT_EQ(g.Pixel(261, 53), platform::clGray);
        // One silver line per record, none below the last; a long table runs on past the box.
        for (int i = 1; RecordY(i) + 1 < 409; ++i) {
            const TColor expected = i <= c.records ? platform::clSilver : platform::clGray;
            EXPECT_EQ(g.Pixel(243, RecordY(i) + 1), expected) << "line " << i;
        }
        // The Ok box, silver inside its outline.
        EXPECT_EQ(g.Pixel(345, 355), platform::clBlack);
        EXPECT_EQ(g.Pixel(346, 356), platform::clSilver);
        EXPECT_EQ(g.Pixel(413, 388), platform::clSilver);
        // What the panel leaves on the canvas.
        EXPECT_FALSE(f.Canvas.Font.Bold);
        EXPECT_EQ(f.Canvas.Brush.Color, platform::clSilver);
        EXPECT_EQ(f.Canvas.Font.Size, 18);
        EXPECT_EQ(f.Canvas.Font.Color, platform::clBlack);
    }
}

TEST(ScorePanel, EveryShowingWritesTheFileAndReadsItBack) {
    Game g;
    TGameForm& f = *g.form;
    ASSERT_FALSE(std::filesystem::exists(scores::kScoreFileName));
    g.CommitName();
    g.app.Key('H');
    // A missing file is created well-formed, with a header for each of the four levels.
    const std::string first = ScoreFileOnDisk();
    EXPECT_EQ(first, scores::ScoreFileText(scores::FreshScoreLines(4)));
    EXPECT_EQ(scores::ScoreFileText(f.State.ScoreLines), first);

    // A repaint while the panel is up writes it again, even with nothing changed.
    std::filesystem::remove(scores::kScoreFileName);
    g.app.Paint();
    EXPECT_EQ(ScoreFileOnDisk(), first);

    // The high-scores box shows the panel of the level on the board, and saves too.
    g.app.Key(game::kKeyEnter);
    std::filesystem::remove(scores::kScoreFileName);
    g.app.Press(100, 490, platform::MouseButton::Left);
    EXPECT_EQ(f.State.ScorePanelShown, 1);
    EXPECT_EQ(ScoreFileOnDisk(), first);
    EXPECT_TRUE(g.app.Errors().empty());
}

// Leaves the name box, makes the score file by showing the panel once, closes the panel and takes
// the file's lock as another game would. Returns the lock's descriptor, or -1.
int HoldTheLockAsAnotherGame(Game& g) {
    g.CommitName();
    g.app.Key('H');
    g.app.Key(game::kKeyEnter);
    const int lock = ::open(scores::kScoreFileName, O_RDONLY | O_CLOEXEC);
    if (lock >= 0 && ::flock(lock, LOCK_EX) != 0) {
        ::close(lock);
        return -1;
    }
    return lock;
}

TEST(ScorePanel, ALockHeldByAnotherGameIsToldOnceAndTheResultIsSavedWhenItIsFree) {
    Game g;
    TGameForm& f = *g.form;
    const int lock = HoldTheLockAsAnotherGame(g);
    ASSERT_GE(lock, 0);
    const std::string before = ScoreFileOnDisk();

    // A result of level 1 while another game holds the lock: the panel shows it, the file stays.
    f.State.Steps = 9;
    scores::RecordResult(f.State, "Ann");
    f.ShowScores();
    g.app.Paint();
    g.app.Paint();
    ASSERT_EQ(g.app.Errors().size(), 1u);
    EXPECT_NE(g.app.Errors()[0].find(scores::kScoreFileName), std::string::npos) << g.app.Errors()[0];
    EXPECT_EQ(ScoreFileOnDisk(), before);
    EXPECT_EQ(f.State.ScoreTable, std::vector<std::string>{scores::ScoreRecord("Ann", 9)});

    // The player closes the panel and plays on; the game tries again by itself.
    g.app.Key(game::kKeyEnter);
    g.app.Wait(3000);
    EXPECT_EQ(ScoreFileOnDisk(), before);
    ::close(lock);
    g.app.Wait(3000);
    std::vector<std::string> saved = scores::FreshScoreLines(4);
    saved.insert(saved.begin() + 1, scores::ScoreRecord("Ann", 9));
    EXPECT_EQ(ScoreFileOnDisk(), scores::ScoreFileText(saved));
    EXPECT_TRUE(f.State.UnsavedResults.empty());
    EXPECT_EQ(g.app.Errors().size(), 1u);
}

TEST(ScorePanel, AResultStillWaitingForTheLockIsSavedWhenTheGameEnds) {
    Game g;
    TGameForm& f = *g.form;
    const int lock = HoldTheLockAsAnotherGame(g);
    ASSERT_GE(lock, 0);
    f.State.Steps = 9;
    scores::RecordResult(f.State, "Ann");
    f.ShowScores();
    ASSERT_FALSE(f.State.UnsavedResults.empty());

    // The other game lets go and the player quits before the next retry is due.
    ::close(lock);
    g.form.reset();
    std::vector<std::string> saved = scores::FreshScoreLines(4);
    saved.insert(saved.begin() + 1, scores::ScoreRecord("Ann", 9));
    EXPECT_EQ(ScoreFileOnDisk(), scores::ScoreFileText(saved));
}

TEST(ScorePanel, ShowsTheTableOfTheLevelOnTheBoard) {
    Game g;
    TGameForm& f = *g.form;
    std::vector<std::string> lines = scores::FreshScoreLines(4);
    lines.insert(lines.begin() + 2, scores::ScoreRecord("Ann", 12));  // after level 2's header
    {
        std::ofstream out(scores::kScoreFileName, std::ios::binary);
        out << scores::ScoreFileText(lines);
    }
    f.ReadScoreFile();
    g.CommitName();
    g.app.Key('H');  // level 1: no record
    EXPECT_TRUE(f.State.ScoreTable.empty());
    EXPECT_EQ(g.Pixel(243, RecordY(1) + 1), platform::clGray);
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyPgUp);  // chosen, not yet started: still level 1's table
    g.app.Key('H');
    EXPECT_EQ(f.State.ScoreLevel, 1);
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeySpace);
    g.app.Key('H');
    EXPECT_EQ(f.State.ScoreLevel, 2);
    ASSERT_EQ(f.State.ScoreTable.size(), 1u);
    EXPECT_EQ(f.State.ScoreTable[0], scores::ScoreRecord("Ann", 12));
    EXPECT_EQ(g.Pixel(243, RecordY(1) + 1), platform::clSilver);
    EXPECT_EQ(ScoreFileOnDisk(), scores::ScoreFileText(lines));
}

TEST(NamePaste, DropsWhatTypingCouldNotPutThere) {
    struct Case {
        const char* before;
        const char* pasted;
        const char* after;
    };
    const Case cases[] = {
        {"", "*Bob", "Bob"},
        {"", "Ann\r\n", "Ann"},
        {"",
         "a\tb\x1a"
         "c*",
         "abc"},
        {"x", "  y ", "x  y "},
        {"", "\xd0\x81\xd0\xb6", "\xa8\xe6"},  // Cyrillic letters are kept, as Windows-1251
        {"NoName", "12345", "NoName1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        Game g;
        TGameForm& f = *g.form;
        f.Edit1.SetText(c.before);
        // The caret goes to the end of the text, where a player would paste after typing.
        f.Edit1.KeyDown(35 /* End */, false, false);
        g.app.Paste(c.pasted);
        EXPECT_EQ(f.Edit1.Text(), c.after);
    }
}

}  // namespace
}  // namespace velmor::app::testing
