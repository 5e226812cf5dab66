// Level file reading: line ends, the level count, loading, and levels cut to the limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "game/level_file.h"
#include "game/text_lines.h"
#include "tests/game/board_text.h"
#include "tests/support/scratch_dir.h"

namespace velmor::game {
namespace {

using testing::BoardRowsOf;
using testing::MoleculeRowsOf;

// Follows a level from a file's bytes to a board in play. SplitTextLines and TextLineSplitter turn
// bytes into lines; CountLevels, ParseLevel, ParseLevelLines and LoadLevel then go by a line's
// first character: "*" opens a level, "+" ends its board and starts its molecule, and "#" or the
// next "*" ends the molecule. LoadLevel takes the level number from GameState::Level, which has to
// be set before the call, and fills the grids that BoardRowsOf and MoleculeRowsOf turn back into
// text. Later tests go through real files, including ones that are refused.
TEST(SplitTextLines, LineEnds) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string mark = "\xEF\xBB\xBF";
    // Byte 0x1A ends the text. A line begun before it is kept, so "ab" and 0x1A give "ab", but
    // right after a line end it adds no empty line. In the same way "a\nb\n" and "a\nb" both give
    // two lines. The literal with 0x1A before "b" is written in two parts because "b" is a hex
    // digit and would become part of the escape.
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        // Mixtures: CR LF is one line end, LF CR and CR CR LF are two.
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n", {""}},
        {"a\r\n\x1A"
         "b\r\n",
         {"a"}},
        {"ab\x1A", {"ab"}},
        {"a\n\x1A\nb", {"a"}},
        // A byte-order mark is skipped at the start only, whole; a part of one is text.
        {mark + "*a\r\nb\r\n", {"*a", "b"}},
        {mark + "*a\nb", {"*a", "b"}},
        {mark, {}},
        {mark + "\r\n", {""}},
        {mark + mark + "x", {mark + "x"}},
        {"x\r\n" + mark + "y", {"x", mark + "y"}},
        {"\xEF\xBB*a\r\n", {"\xEF\xBB*a"}},
        {"\xEF", {"\xEF"}},
        {"\xEF\xBB", {"\xEF\xBB"}},
        {"\xEF\r\n", {"\xEF"}},
    };
    for (const Case& c : cases) {
        // The text is named by its length because it may hold control bytes or an incomplete mark.
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << "text of " << c.text.size() << " bytes";
    }
}

TEST(SplitTextLines, APieceMayEndAnywhere) {
    // The file is read in pieces; wherever a piece ends, even inside the byte-order mark or
    // between a carriage return and its line feed, the lines are the same as from the whole text.
    const std::string text = "\xEF\xBB\xBF*a\r\nbc\rd\n\r\n\r\ref\n\ngh\x1Aij\r\n";
    const std::vector<std::string> whole = SplitTextLines(text);
    // The lines are pinned by hand first: the loop below compares one splitting with another and
    // would pass if both were wrong in the same way.
    ASSERT_EQ(whole, (std::vector<std::string>{"*a", "bc", "d", "", "", "", "ef", "", "gh"}));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // The middle piece is 0 to 4 bytes long, so empty pieces occur and the three-byte mark can
        // be spread over three pieces: cut 1 and cut2 2 feed EF, then BB, then BF with the rest.
        // The bound at text.size() is needed because substr throws when its start lies beyond the
        // end.
        for (std::size_t cut2 = cut; cut2 <= std::min(text.size(), cut + 4); ++cut2) {
            std::vector<std::string> lines;
            // The limit of 100 is longer than any line of the text, so nothing is cut, and
            // returning true asks for the next line.
            TextLineSplitter splitter(100, [&lines](std::string_view line, std::size_t) {
                lines.emplace_back(line);
                return true;
            });
            splitter.Feed(std::string_view(text).substr(0, cut));
            splitter.Feed(std::string_view(text).substr(cut, cut2 - cut));
            splitter.Feed(std::string_view(text).substr(cut2));
            splitter.Finish();
            EXPECT_EQ(lines, whole) << "cut at " << cut << " and " << cut2;
        }
    }
    // A text that is only the start of a mark, in pieces of a byte.
    std::vector<std::string> lines;
    TextLineSplitter splitter(100, [&lines](std::string_view line, std::size_t) {
        lines.emplace_back(line);
        return true;
    });
    splitter.Feed("\xEF");
    splitter.Feed("\xBB");
    // After EF and BB a third byte could still complete the mark. The end of the text settles that
    // it does not, so the two bytes have to come out as a line.
    splitter.Finish();
    EXPECT_EQ(lines, std::vector<std::string>{"\xEF\xBB"});
}

TEST(SplitTextLines, KeepsOnlyTheFirstCharactersButCountsThemAll) {
    std::vector<std::pair<std::string, std::size_t>> lines;
    TextLineSplitter splitter(3, [&lines](std::string_view line, std::size_t length) {
        lines.emplace_back(std::string(line), length);
        return lines.size() < 2;  // the sink stops the reading after two lines
    });
    EXPECT_TRUE(splitter.Feed("abcdef"));
    // "gh" completes the first line across two pieces: 8 characters counted, "abc" kept. The sink
    // returns false at the second line, "x", which makes Feed return false, and "y" reaches the
    // sink neither here nor through Finish.
    EXPECT_FALSE(splitter.Feed("gh\r\nx\ry\r"));
    splitter.Finish();
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::size_t>>{{"abc", 8}, {"x", 1}}));
}

// From the lines alone a caller cannot tell a missing file from an empty one; the status that
// CountLevels returns for a path makes that difference.
TEST(ReadTextLines, MissingFileReadsAsEmpty) { EXPECT_TRUE(ReadTextLines("/nonexistent/velmor/none.txt").empty()); }

// Lines that belong to no level are included on purpose: one before the first header and one after
// "#". "+rest ignored" closes a board like a bare "+", and the second molecule ends with the lines
// themselves.
const std::vector<std::string> kTwoLevels = {
    "preamble line", "*level one", "1111",  "1201",  "1111",          "+", "02", "#", "a comment", "*level two",
    "11111",         "10301",      "10001", "11111", "+rest ignored", "3", "3",
};

TEST(LevelFile, CountsHeaders) {
    EXPECT_EQ(CountLevels(kTwoLevels), 2);
    EXPECT_EQ(CountLevels(std::vector<std::string>{}), 0);
    // The count for a file is a std::uint8_t, in which 300 would wrap round to 44.
    std::vector<std::string> many(300, "*");
    EXPECT_EQ(CountLevels(many), 255) << "more than 255 headers is held at the most the count can show";
}

TEST(LevelFile, LoadsEachLevelWithItsDimensions) {
    struct Case {
        int level;
        std::vector<std::string> board;
        std::vector<std::string> molecule;
    };
    const Case cases[] = {
        {1, {"1111", "1201", "1111"}, {"02"}},
        {2, {"11111", "10301", "10001", "11111"}, {"3", "3"}},
    };
    for (const Case& c : cases) {
        GameState s;
        s.Level = static_cast<std::uint8_t>(c.level);
        // Raised beforehand so that the check below shows LoadLevel taking it down; a banner left
        // from the level before would otherwise stay up.
        s.VictoryBanner = true;
        LoadLevel(s, kTwoLevels);
        EXPECT_EQ(BoardRowsOf(s), c.board) << "level " << c.level;
        EXPECT_EQ(MoleculeRowsOf(s), c.molecule) << "level " << c.level;
        EXPECT_FALSE(s.VictoryBanner);
    }
}

TEST(LevelFile, MoleculeEndingAtNextHeaderLoadsLikeOneEndingWithHash) {
    // The two lists differ in the "#" alone. If the second "*" did not end the molecule, the first
    // list would give more than one molecule row.
    const std::vector<std::string> a = {"*", "111", "121", "111", "+", "2", "*", "1", "+", "2"};
    const std::vector<std::string> b = {"*", "111", "121", "111", "+", "2", "#", "*", "1", "+", "2"};
    GameState sa, sb;
    sa.Level = sb.Level = 1;
    LoadLevel(sa, a);
    LoadLevel(sb, b);
    EXPECT_EQ(MoleculeRowsOf(sa), MoleculeRowsOf(sb));
    EXPECT_EQ(sa.MoleculeRows, 1);
}

TEST(LevelFile, EmptyLevels) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int level;
    };
    const Case cases[] = {
        {"header as the last line", {"*", "11", "+", "0", "*"}, 2},
        {"level beyond the headers", {"*", "11", "+", "0"}, 5},
        {"level 0", {"*", "11", "+", "0"}, 0},
        {"no file", {}, 1},
    };
    for (const Case& c : cases) {
        GameState s;
        // The 7 stands for a width left from an earlier level. It survives an empty load, so the
        // width means nothing while BoardRows is 0, and code that walks the board has to go by the
        // row count first.
        s.BoardWidth = 7;
        s.Level = static_cast<std::uint8_t>(c.level);
        LoadLevel(s, c.lines);
        EXPECT_EQ(s.BoardRows, 0) << c.what;
        EXPECT_EQ(s.MoleculeRows, 0) << c.what;
        EXPECT_EQ(s.BoardWidth, 7) << c.what << ": the width changes only when a first row is read";
    }
}

TEST(LevelFile, WidthComesFromTheFirstRow) {
    std::vector<std::string> lines = {"*", std::string(13, '1')};
    // With the first row this makes 13 rows of 13 cells, inside the limits of 15 and 16, so
    // neither cutting nor filling plays a part here.
    for (int i = 0; i < 12; ++i) lines.push_back("1" + std::string(11, '0') + "1");
    lines.push_back("+");
    lines.push_back("2");
    GameState s;
    s.Level = 1;
    LoadLevel(s, lines);
    EXPECT_EQ(s.BoardWidth, 13);
    EXPECT_EQ(s.BoardRows, 13);
}

TEST(LevelFile, LevelsBeyondTheLimitsAreCut) {
    std::vector<std::string> lines = {"*"};
    lines.push_back(std::string(20, '1'));                               // wider than 15
    lines.push_back("12");                                               // shorter than the first row
    // Together with the two rows before, that is 20 board rows, of which 16 are stored.
    for (int i = 0; i < 18; ++i) lines.push_back(std::string(20, '0'));  // more than 16 rows
    lines.push_back("+");
    lines.push_back("0123456789");  // wider than 8
    lines.push_back("5");           // shorter than the first molecule row
    // This makes 12 molecule rows, of which 8 are stored.
    for (int i = 0; i < 10; ++i) lines.push_back("22222222");
    GameState s;
    s.Level = 1;
    LoadLevel(s, lines);
    EXPECT_EQ(s.BoardWidth, kBoardColsMax);
    EXPECT_EQ(s.BoardRows, kBoardRowsMax);
    EXPECT_EQ(s.MoleculeWidth, kMoleculeColsMax);
    EXPECT_EQ(s.MoleculeRows, kMoleculeRowsMax);
    EXPECT_EQ(BoardRowsOf(s)[1], "12" + std::string(13, '1')) << "a short row is filled up with wall";
    EXPECT_EQ(MoleculeRowsOf(s)[1], "5" + std::string(7, '0')) << "a short molecule row asks for nothing more";
    // Cells outside the largest grid can be asked for: the board answers with wall and the
    // molecule with floor. A look at a neighbour past the edge therefore finds something solid on
    // the board and nothing wanted in the molecule.
    EXPECT_EQ(BoardCell(s, 17, 1), kWall);
    EXPECT_EQ(BoardCell(s, 1, 16), kWall);
    EXPECT_EQ(BoardCell(s, 0, 0), kWall);
    EXPECT_EQ(MoleculeCell(s, 9, 9), kFloor);
}

// Inside an open board "*" is a row like any other, since "+" is what ends the board. It counts as
// the second of the three rows here.
TEST(LevelFile, BoardWithoutPlusTakesFollowingLinesAsRows) {
    const std::vector<std::string> lines = {"*", "111", "*", "121"};
    GameState s;
    s.Level = 1;
    LoadLevel(s, lines);
    EXPECT_EQ(s.BoardRows, 3);
    EXPECT_EQ(s.MoleculeRows, 0);
    EXPECT_FALSE(ParseLevelLines(lines)[0].BoardClosed);
}

TEST(LevelFile, EveryReaderFindsLevelNAtTheNthHeader) {
    // Level 1 lacks its "+" line, so its board runs on over level 2's header; level 2 is still
    // the one the second header opens, for the count, the loader and the checker's parse alike.
    const std::vector<std::string> lines = {"*1", "111", "121", "*2", "1111", "1301", "1111",
                                            "+",  "3",   "#",   "*3", "11",   "+",    "0"};
    EXPECT_EQ(CountLevels(lines), 3);
    const std::vector<LevelLayout> levels = ParseLevelLines(lines);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].BoardLines, (std::vector<std::string>{"111", "121", "*2", "1111", "1301", "1111"}));
    EXPECT_EQ(levels[0].MoleculeLines, std::vector<std::string>{"3"});
    // The search for level 2 goes back to the second header, although level 1's board has already
    // run over it. Going on from where level 1 ended would make "*3" the second level.
    EXPECT_EQ(levels[1].BoardLines, (std::vector<std::string>{"1111", "1301", "1111"}));
    EXPECT_TRUE(levels[1].BoardClosed);
    for (int n = 1; n <= 3; ++n) {
        // ParseLevel counts levels from 1, the vector from 0; numbers outside 1 to 3 give no
        // value, as checked below.
        const auto parsed = ParseLevel(lines, n);
        ASSERT_TRUE(parsed.has_value()) << n;
        EXPECT_EQ(parsed->BoardLines, levels[static_cast<std::size_t>(n - 1)].BoardLines) << n;
        EXPECT_EQ(parsed->MoleculeLines, levels[static_cast<std::size_t>(n - 1)].MoleculeLines) << n;
    }
    EXPECT_FALSE(ParseLevel(lines, 0).has_value());
    EXPECT_FALSE(ParseLevel(lines, 4).has_value());

    GameState s;
    s.Level = 2;
    LoadLevel(s, lines);
    // Stored rows can be compared with the parsed lines directly because all three are 4 wide, so
    // nothing is cut or filled up.
    EXPECT_EQ(BoardRowsOf(s), levels[1].BoardLines);
    EXPECT_EQ(MoleculeRowsOf(s), levels[1].MoleculeLines);
}

// If the empty line in the board were taken as a short row, it would be filled up with wall and
// the board would have three rows.
TEST(LevelFile, EmptyLinesArePassedOver) {
    const std::vector<std::string> lines = {"*", "111", "", "121", "+", "", "2", ""};
    GameState s;
    s.Level = 1;
    LoadLevel(s, lines);
    EXPECT_EQ(BoardRowsOf(s), (std::vector<std::string>{"111", "121"}));
    EXPECT_EQ(MoleculeRowsOf(s), (std::vector<std::string>{"2"}));
}

// The same state takes level 2, then the smaller level 1, then level 2 again. Level 2 has 4 rows
// of 5 cells and level 1 has 3 rows of 4, so a row or width left over from level 1 would show in
// the last comparison.
TEST(LevelFile, ReloadingGivesTheSameBoard) {
    GameState s;
    s.Level = 2;
    LoadLevel(s, kTwoLevels);
    const auto second = BoardRowsOf(s);
    s.Level = 1;
    LoadLevel(s, kTwoLevels);
    s.Level = 2;
    LoadLevel(s, kTwoLevels);
    EXPECT_EQ(BoardRowsOf(s), second);
}

TEST(LevelFile, ReadsAFileByPathWhateverItsLineEnds) {
    // The same two levels as a file saved on Windows, on Linux, on an old Mac, and with a
    // byte-order mark before the first header.
    const std::string lines[] = {"*", "111", "121", "111", "+", "2", "*", "1111", "1031", "1111", "+", "3"};
    // Six files in all. Both levels are counted only if the bytes are split rightly: with line
    // feeds alone the carriage-return file would be a single line, and a mark left in place would
    // hide the first "*".
    for (const std::string& start : {std::string(), std::string("\xEF\xBB\xBF")}) {
        for (const std::string& end : {std::string("\r\n"), std::string("\n"), std::string("\r")}) {
            SCOPED_TRACE("line end of " + std::to_string(end.size()) + " bytes, mark of " +
                         std::to_string(start.size()));
            std::string text = start;
            for (const std::string& line : lines) text += line + end;
            const velmor::testing::ScratchDir dir("level-file");
            const std::filesystem::path path = dir.Write("DAZODAR.TXT", text);
            std::uint8_t count = 0;
            EXPECT_EQ(CountLevels(path.string(), count).Outcome, TextFileReport::Status::Read);
            EXPECT_EQ(count, 2);
            GameState s;
            s.Level = 1;
            EXPECT_EQ(LoadLevel(s, path.string()).Outcome, TextFileReport::Status::Read);
            EXPECT_EQ(s.BoardRows, 3);
            EXPECT_EQ(s.BoardWidth, 3);
            EXPECT_EQ(BoardCell(s, 2, 2), '2');
            s.Level = 2;
            LoadLevel(s, path.string());
            EXPECT_EQ(s.BoardWidth, 4);
            EXPECT_EQ(BoardCell(s, 2, 3), '3');
        }
    }
}

TEST(LevelFile, AFileThatCannotBeReadIsRefusedAtOnceWithItsReason) {
    velmor::testing::ScratchDir folder("level");
    std::filesystem::create_directory(folder.File("folder"));
    // The pipe has to exist, or its case would test a missing file instead.
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string problem;
    };
    const Case cases[] = {
        {"folder", "is a folder, not a file"},
        {"pipe", "is a named pipe, not a file"},  // a pipe with no writer would block a plain open
        {"/dev/null", "is a device, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.name.front() == '/' ? c.name : folder.File(c.name);
        // Starts at a value other than 0, so that the check shows CountLevels writing 0 on a
        // refusal rather than leaving the old count.
        std::uint8_t count = 7;
        const TextFileReport counted = CountLevels(path, count);
        EXPECT_TRUE(counted.Refused());
        EXPECT_EQ(counted.Problem, c.problem);
        EXPECT_EQ(count, 0);
        GameState s;
        s.Level = 1;
        // Rows of an earlier level are pretended here. A refused load has to empty both grids' row
        // counts, or the old board would stay in play under the new level number.
        s.BoardRows = 4;
        s.MoleculeRows = 2;
        const TextFileReport loaded = LoadLevel(s, path);
        EXPECT_TRUE(loaded.Refused());
        EXPECT_EQ(s.BoardRows, 0);
        EXPECT_EQ(s.MoleculeRows, 0);
        EXPECT_TRUE(ReadTextLines(path).empty());
    }
    std::uint8_t count = 7;
    // An absent file has a status of its own, apart from the refusals above, but the count is set
    // to 0 just the same.
    EXPECT_EQ(CountLevels(folder.File("absent"), count).Outcome, TextFileReport::Status::Missing);
    EXPECT_EQ(count, 0);
}

TEST(LevelFile, AFileOfHugeLinesLoadsLikeItsCutLines) {
    velmor::testing::ScratchDir folder("level");
    const std::string path = folder.File("DAZODAR.TXT");
    {
        // The stream lives in its own block so that it is closed, and its bytes written out,
        // before LoadLevel opens the file. Binary mode keeps each "\r\n" as it stands.
        std::ofstream out(path, std::ios::binary);
        out << "*" << std::string(1 << 20, 'h') << "\r\n"
            << "1" << std::string(1 << 20, '2') << "\r\n111\r\n+\r\n"
            << std::string(1 << 20, '2') << "\r\n";
    }
    GameState s;
    s.Level = 1;
    ASSERT_FALSE(LoadLevel(s, path).Refused());
    EXPECT_EQ(s.BoardWidth, kBoardColsMax);
    // The first row, a "1" and over a million "2"s, is cut to 15 cells, and that sets the width to
    // which "111" is then filled up with wall.
    EXPECT_EQ(BoardRowsOf(s), (std::vector<std::string>{"122222222222222", "111111111111111"}));
    EXPECT_EQ(MoleculeRowsOf(s), (std::vector<std::string>{"22222222"}));
}

TEST(ParseLevelLines, LevelsWithoutAPlusLineKeepOnlyWhatIsRead) {
    // Every board runs on to the end of the file, over all later headers. Each level keeps its
    // lines up to the header it takes and the 16 rows the game can store, no more, and only the
    // 255 levels the game can load are read, so that such a file is read in time and memory that
    // grow with its length only.
    std::vector<std::string> lines;
    // The first board alone runs over 39,999 lines. Keeping them all for 255 levels would take
    // about ten million strings.
    for (int i = 0; i < 20000; ++i) {
        lines.push_back("*");
        lines.push_back("11");
    }
    lines.push_back("+");
    for (int i = 0; i < 20; ++i) lines.push_back("2");
    const std::vector<LevelLayout> levels = ParseLevelLines(lines);
    ASSERT_EQ(levels.size(), 255u);
    for (const std::size_t n : {std::size_t{0}, std::size_t{254}}) {
        EXPECT_EQ(levels[n].BoardLines.size(), 16u) << "level " << n + 1;
        EXPECT_EQ(levels[n].BoardLines[1], "*") << "level " << n + 1;
        // The search for "+" goes on after the sixteenth row is kept, so the board still counts as
        // closed and the molecule behind it is found.
        EXPECT_TRUE(levels[n].BoardClosed) << "level " << n + 1;
        EXPECT_EQ(levels[n].MoleculeLines.size(), 8u) << "level " << n + 1;
    }
    // The game stores the same level from the lines and from the parse.
    GameState fromLines;
    // Level 7 is the parse's index 6. It has to come out the same although StoreLevel gets lines
    // already limited to 16 and 8.
    fromLines.Level = 7;
    LoadLevel(fromLines, lines);
    GameState stored;
    StoreLevel(stored, levels[6]);
    EXPECT_EQ(fromLines.Board, stored.Board);
    EXPECT_EQ(fromLines.MoleculeRows, 8);
}

TEST(ParseLevelLines, TheLastLevelKeepsAllItsLines) {
    // A level that takes no later header keeps every line up to the end, beyond the limits.
    std::vector<std::string> lines = {"*", "11", "*", "11", "+"};
    for (int i = 0; i < 20; ++i) lines.push_back("2");
    const std::vector<LevelLayout> levels = ParseLevelLines(lines);
    ASSERT_EQ(levels.size(), 2u);
    // The three lines are "11", "*" and "11", because the first board runs over the second header.
    EXPECT_EQ(levels[0].BoardLines.size(), 3u);
    EXPECT_EQ(levels.back().BoardLines, std::vector<std::string>{"11"});
    EXPECT_EQ(levels.back().MoleculeLines.size(), 20u);
}

TEST(ParseLevelLines, KeepsLinesUncut) {
    const auto levels = ParseLevelLines(kTwoLevels);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].BoardLines.size(), 3u);
    EXPECT_TRUE(levels[0].BoardClosed);
    EXPECT_EQ(levels[1].MoleculeLines, (std::vector<std::string>{"3", "3"}));
}

TEST(RefusedLevelFileMessage, SaysWhatIsPlayedAllTheSame) {
    struct Case {
        int loadedLevel;
        const char* says;
        const char* never;
    };
    // A loaded level of 0 means that none could be loaded. The phrases in "never" belong to the
    // opposite outcome, so a message that says both fails.
    const Case cases[] = {
        {0, "The levels cannot be read from it, so the board stays empty.", "is played"},
        {1, "Level 1 is played from what could be read before that", "board stays empty"},
        {7, "Level 7 is played from what could be read before that", "board stays empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.loadedLevel));
        const std::string message =
            RefusedLevelFileMessage("DAZODAR.TXT", "cannot be read (Input/output error)", c.loadedLevel);
        // Searching backwards from position 0 can find the text at the very start only, which
        // makes this a test of how the message begins.
        EXPECT_EQ(message.rfind("DAZODAR.TXT cannot be read (Input/output error). ", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find(c.never), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace velmor::game
