// The high-score file's format: sections, tables, records, saving and the fresh file.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/text_lines.h"
#include "scores/score_file.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::CrLf;
using velmor::testing::ReadBytes;
using velmor::testing::ScratchDir;
using velmor::testing::WriteBytes;

// The seven-line file: level 1 holds Ann, level 2 nothing, level 3 Bob and Cy.
const std::vector<std::string> kSevenLines = {
    "*First level", ScoreRecord("Ann", 12), "*Second", "*3", ScoreRecord("Bob", 40), ScoreRecord("Cy", 41), "*the end",
};

// Writes the lines with CR LF under the score file's own name and reads them back, so ScoreLines
// holds what the reader made of them, not the raw input. Tests that save to the same path later
// overwrite this file.
game::GameState StateFrom(const ScratchDir& dir, const std::vector<std::string>& lines) {
    WriteBytes(dir.File(kScoreFileName), CrLf(lines));
    game::GameState state;
    ReadScoreFile(state, dir.File(kScoreFileName));
    return state;
}

TEST(ScoreRecord, Layout) {
    struct Case {
        std::string name;
        std::int32_t steps;
        std::string record;
    };
    // The name fills ten characters, cut or padded on the right, and the count is set to the right
    // in the next five: "Bob" gets seven blanks, and 42 gets three before it. Counts are held
    // between 0 and 99999, which is why -5 gives 0.
    const Case cases[] = {
        {"Bob", 42, "Bob          42"},
        {"", 7, "              7"},
        {"Abcdefghij", 12345, "Abcdefghij12345"},
        {" a b", 0, " a b          0"},
        {"Max", 99999, "Max       99999"},
        // Longer games keep the 15 characters and read back as the largest count.
        {"Long", 100000, "Long      99999"},
        {"Long", std::numeric_limits<std::int32_t>::max(), "Long      99999"},
        {"Neg", -5, "Neg           0"},
        {"Abcdefghijkl", 5, "Abcdefghij    5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.steps));
        EXPECT_EQ(ScoreRecord(c.name, c.steps), c.record);
        // Checked apart from the text, so that a miscounted literal in the table above cannot pass
        // as a valid layout.
        EXPECT_EQ(ScoreRecord(c.name, c.steps).size(), 15u);
    }
}

TEST(ScoreRecord, MoveFieldReading) {
    struct Case {
        std::string entry;
        std::int32_t moves;
    };
    // The count is found by position, not by searching for digits. In "0123456789 12x4" characters
    // 11 to 15 are " 12x4": the blank is skipped, 12 is read and the x ends it. The digits of the
    // name field never count, so "0123456789" gives 0.
    const Case cases[] = {
        {"Bob          42", 42},
        {"Abcdefghij12345", 12345},
        {"", 0},
        {"Bob", 0},
        {"0123456789", 0},   // the field is absent
        {"0123456789 ", 0},  // blanks only
        {"0123456789    7", 7},
        {"0123456789  -12", -12},
        {"0123456789   +8", 8},
        {"0123456789 12x4", 12},  // digits end at the first other character
        {"0123456789  ab1", 0},
        {"0123456789 - 12", 0},       // a blank after the sign ends the number
        {"0123456789123456", 12345},  // only characters 11 to 15 count
        {"*header line here", 0},
    };
    for (const Case& c : cases) {
        // The quotes make trailing blanks visible when a case fails.
        SCOPED_TRACE("entry \"" + c.entry + "\"");
        EXPECT_EQ(RecordMoves(c.entry), c.moves);
    }
}

// Only the very first character decides, so a blank before the star makes an ordinary line.
TEST(ScoreRecord, HeaderLines) {
    EXPECT_TRUE(IsHeaderLine("*"));
    EXPECT_TRUE(IsHeaderLine("*Level 3"));
    EXPECT_FALSE(IsHeaderLine(""));
    EXPECT_FALSE(IsHeaderLine(" *"));
    EXPECT_FALSE(IsHeaderLine(ScoreRecord("Ann", 12)));
}

TEST(LoadScoreTable, SectionsOfTheSevenLineFile) {
    ScratchDir dir("scores");
    game::GameState state = StateFrom(dir, kSevenLines);
    // The cases below rest on these lines, so the test stops here if reading altered them. None is
    // longer than 16 characters, so none is cut.
    ASSERT_EQ(state.ScoreLines, kSevenLines);
    struct Case {
        std::uint8_t level;
        std::vector<std::string> table;
    };
    // A level's table is what stands between the header of that number, counted from the top, and
    // the next header. The header's text plays no part: "*Second" opens level 2 although it holds
    // no digit.
    const Case cases[] = {
        {1, {ScoreRecord("Ann", 12)}},
        {2, {}},
        {3, {ScoreRecord("Bob", 40), ScoreRecord("Cy", 41)}},
        {4, {}},  // the closing header opens a section that is empty
        {5, {}},  // more levels than headers
        {0, {}},
        {255, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Leftovers that match no case: a load that returned early for a missing level, without
        // resetting both table and count, would fail.
        state.ScoreTable = {"stale"};
        state.ScoreCount = 9;
        state.ScoreLevel = c.level;
        LoadScoreTable(state);
        EXPECT_EQ(state.ScoreTable, c.table);
        EXPECT_EQ(state.ScoreCount, c.table.size());
    }
}

TEST(SaveScoreFile, ReplacesOneSectionAndKeepsHeaderTexts) {
    ScratchDir dir("scores");
    game::GameState state = StateFrom(dir, kSevenLines);
    state.LevelCount = 3;
    state.ScoreLevel = 2;
    LoadScoreTable(state);
    state.ScoreTable = {ScoreRecord("Dee", 30)};
    state.ScoreCount = 1;

    const SaveOutcome outcome = SaveScoreFile(state, dir.File(kScoreFileName));
    EXPECT_TRUE(outcome.Saved) << outcome.Message;
    // Level 2 was empty, so the new record goes in between "*Second" and "*3", and the file grows
    // from seven lines to eight.
    const std::vector<std::string> expected = {
        kSevenLines[0], kSevenLines[1], kSevenLines[2], ScoreRecord("Dee", 30),
        kSevenLines[3], kSevenLines[4], kSevenLines[5], kSevenLines[6],
    };
    EXPECT_EQ(ReadBytes(dir.File(kScoreFileName)), CrLf(expected));
    EXPECT_EQ(state.ScoreLines, expected);
}

TEST(SaveScoreFile, ShowingWithoutANewResultRewritesTheSameBytes) {
    ScratchDir dir("scores");
    // Lines before the first header belong to no level and are written back unchanged.
    std::vector<std::string> lines = {"Lead-in text", "  more", "*x"};
    // The added "*x" is now the first header, so each section of the seven-line file moves up one
    // level: Ann is at level 2, Bob and Cy at level 4.
    lines.insert(lines.end(), kSevenLines.begin(), kSevenLines.end());
    game::GameState state = StateFrom(dir, lines);
    state.LevelCount = 4;
    // Each pass saves over the result of the one before without reading the file again, so a
    // change made at any level would show in the bytes.
    for (std::uint8_t level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        state.ScoreLevel = level;
        LoadScoreTable(state);
        EXPECT_TRUE(SaveScoreFile(state, dir.File(kScoreFileName)).Saved);
        EXPECT_EQ(ReadBytes(dir.File(kScoreFileName)), CrLf(lines));
    }
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    EXPECT_TRUE(state.ScoreTable.empty());  // the lead-in lines are not level 1's
}

TEST(SaveScoreFile, LongLinesAreCutTo16) {
    ScratchDir dir("scores");
    const std::string twenty = "Ann          12ABCDE";  // 20 characters
    ASSERT_EQ(twenty.size(), 20u);
    game::GameState state = StateFrom(dir, {"*h1 with a long header", twenty, "*h2"});
    // Reading already does the cutting: the header keeps its trailing blank as the 16th character,
    // and the record keeps its 15 characters plus the "A".
    EXPECT_EQ(state.ScoreLines, (std::vector<std::string>{"*h1 with a long ", twenty.substr(0, 16), "*h2"}));
    state.LevelCount = 1;
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    EXPECT_TRUE(SaveScoreFile(state, dir.File(kScoreFileName)).Saved);
    EXPECT_EQ(ReadBytes(dir.File(kScoreFileName)), CrLf({"*h1 with a long ", twenty.substr(0, 16), "*h2"}));
}

TEST(SaveScoreFile, ScoreLinesEqualTheNewFile) {
    ScratchDir dir("scores");
    game::GameState state = StateFrom(dir, kSevenLines);
    state.LevelCount = 3;
    state.ScoreLevel = 3;
    LoadScoreTable(state);
    // The entry has 26 characters, so saving has to cut it. ScoreCount is left at 2, yet the line
    // count checked at the end includes this third entry.
    state.ScoreTable.push_back("Dee with a very long entry");
    ASSERT_TRUE(SaveScoreFile(state, dir.File(kScoreFileName)).Saved);
    // Split straight from the bytes, because ReadScoreFile cuts long lines itself and would hide
    // one that was saved too long.
    std::vector<std::string> onDisk = game::SplitTextLines(ReadBytes(dir.File(kScoreFileName)));
    for (const std::string& line : onDisk) {
        EXPECT_LE(line.size(), kScoreLineCapacity);
    }
    EXPECT_EQ(state.ScoreLines, onDisk);
    EXPECT_EQ(onDisk.size(), kSevenLines.size() + 1);
}

TEST(ReadScoreFile, MissingFileGivesNoLinesAndEmptyTables) {
    ScratchDir dir("scores");
    game::GameState state;
    // An old line that must be gone afterwards: a missing file clears the list instead of leaving
    // it as it was.
    state.ScoreLines = {"old"};
    ReadScoreFile(state, dir.File("absent.txt"));
    EXPECT_TRUE(state.ScoreLines.empty());
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    EXPECT_TRUE(state.ScoreTable.empty());
    EXPECT_EQ(state.ScoreCount, 0);
}

TEST(FreshScoreFile, HasAHeaderForEveryLevelAndOneAfter) {
    const std::vector<std::string> lines = FreshScoreLines(3);
    // Three levels give four headers; the last one closes level 3's section.
    EXPECT_EQ(lines, (std::vector<std::string>{"*Level 1", "*Level 2", "*Level 3", "*End"}));
    game::GameState state;
    state.ScoreLines = lines;
    for (std::uint8_t level = 1; level <= 3; ++level) {
        state.ScoreLevel = level;
        state.ScoreTable = {"stale"};
        LoadScoreTable(state);
        EXPECT_TRUE(state.ScoreTable.empty());
    }
}

TEST(FreshScoreFile, CommittedFileIsTheFreshFileForAllLevels) {
    // ReadBytes gives an empty string for a file it cannot open, so a missing file shows up as a
    // mismatch below.
    const std::string committed = ReadBytes(std::string(VELMOR_SOURCE_DIR) + "/data/VELMORRES.TXT");
    // Compared byte for byte, line ends included, so a change to the fresh header texts or to the
    // number of levels needs the committed file renewed with it.
    EXPECT_EQ(committed, ScoreFileText(FreshScoreLines(44)));
}

}  // namespace
}  // namespace velmor::scores
