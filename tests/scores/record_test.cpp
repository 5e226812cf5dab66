// Merging a result into a level's table: the six-record rule, the worst entry and the order.
#include <gtest/gtest.h>

#include <random>

#include "scores/record.h"
#include "scores/score_file.h"

namespace velmor::scores {
namespace {

// One line of a table in readable form; Table turns it into the text that the game state holds.
struct Entry {
    std::string name;
    std::int32_t moves;
};

// Builds the lines with ScoreRecord, the same function the expected results go through, so these
// cases test the merge and not the layout of a line. The layout is checked against literal text
// further down.
std::vector<std::string> Table(const std::vector<Entry>& entries) {
    std::vector<std::string> table;
    for (const Entry& e : entries) {
        table.push_back(ScoreRecord(e.name, e.moves));
    }
    return table;
}

TEST(RecordResult, MergesAsTheTableRuleSays) {
    struct Case {
        std::string what;
        std::vector<Entry> before;
        std::string name;
        std::int32_t steps;
        std::vector<Entry> after;
    };
    // A full table whose worst entry, 60, stands last. It serves as the start of several cases
    // and, where nothing may change, as the expected end too.
    const std::vector<Entry> six = {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 60}};
    // With fewer than six lines the result is added; with six or more it can only take the place
    // of a strictly worse line, so the table never grows past that point. Sorting follows in both
    // cases.
    const Case cases[] = {
        {"empty table", {}, "Ann", 12, {{"Ann", 12}}},
        {"five records get a sixth, sorted into place",
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}},
         "Eve",
         25,
         {{"P1", 10}, {"P2", 20}, {"Eve", 25}, {"P3", 30}, {"P4", 40}, {"P5", 50}}},
        {"six records, the worst is replaced",
         six,
         "New",
         35,
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"New", 35}, {"P4", 40}, {"P5", 50}}},
        {"six records, equal to the worst is not recorded", six, "New", 60, six},
        {"six records, worse than the worst is not recorded", six, "New", 61, six},
        {"two worst equal: the earlier one goes",
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"A", 50}, {"B", 50}},
         "New",
         45,
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"New", 45}, {"B", 50}}},
        {"equal count goes after the older record",
         {{"Ann", 12}, {"Cy", 20}},
         "Bob",
         12,
         {{"Ann", 12}, {"Bob", 12}, {"Cy", 20}}},
        {"a better result goes first", {{"Ann", 12}}, "Bob", 3, {{"Bob", 3}, {"Ann", 12}}},
        {"a longer table keeps its size and loses its worst",
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 60}, {"P7", 70}},
         "New",
         15,
         {{"P1", 10}, {"New", 15}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 60}}},
        {"a longer table without a worse entry stays",
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 60}, {"P7", 70}},
         "New",
         70,
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 60}, {"P7", 70}}},
        {"an unsorted table from the file is sorted",
         {{"Z", 30}, {"Y", 10}},
         "X",
         20,
         {{"Y", 10}, {"X", 20}, {"Z", 30}}},
        {"a name of ten characters gets no blanks", {}, "Abcdefghij", 7, {{"Abcdefghij", 7}}},
        {"an empty name gives ten blanks", {}, "", 7, {{"", 7}}},
        {"a huge count is recorded as 99999", {}, "Slow", 1234567, {{"Slow", 99999}}},
        {"a huge count does not beat a worst of 99999",
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 99999}},
         "Slow",
         100000,
         {{"P1", 10}, {"P2", 20}, {"P3", 30}, {"P4", 40}, {"P5", 50}, {"P6", 99999}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::GameState state;
        state.ScoreTable = Table(c.before);
        state.ScoreCount = static_cast<std::uint8_t>(c.before.size());
        state.Steps = c.steps;
        // Set beforehand so that the check at the end proves RecordResult lowers it, also in the
        // cases where the result is not recorded.
        state.VictoryBanner = true;
        RecordResult(state, c.name);
        EXPECT_EQ(state.ScoreTable, Table(c.after));
        EXPECT_EQ(state.ScoreCount, c.after.size());
        EXPECT_FALSE(state.VictoryBanner);
    }
}

TEST(RecordResult, SevenMovesGiveFourBlanksAndTheDigit) {
    game::GameState state;
    state.Steps = 7;
    RecordResult(state, "Ann");
    ASSERT_EQ(state.ScoreTable.size(), 1u);
    // The name takes the first ten columns and the count is set right in the next five, so 7
    // becomes four blanks and the digit.
    EXPECT_EQ(state.ScoreTable[0].substr(10), "    7");
}

TEST(RecordResult, LinesThatAreNotRecordsCountAsNoMoves) {
    // Other lines of a section are carried along; they read as 0 moves and so sort first.
    game::GameState state;
    // Three lines are fewer than six, so Bob is appended, giving the counts 12, 0, 0, 5. Sorted,
    // the two zeros come first in their old order, then 5, then 12.
    state.ScoreTable = {ScoreRecord("Ann", 12), "", "a note"};
    state.Steps = 5;
    RecordResult(state, "Bob");
    EXPECT_EQ(state.ScoreTable,
              (std::vector<std::string>{"", "a note", ScoreRecord("Bob", 5), ScoreRecord("Ann", 12)}));
}

TEST(RecordName, DropsWhatCouldBreakTheFile) {
    struct Case {
        std::string given;
        std::string kept;
    };
    // The limit of ten counts the characters that are kept, not those given: in "*\r\nAbcdefghijk"
    // the first three are dropped and ten letters still remain.
    const Case cases[] = {
        {"Ann", "Ann"},
        {" a b ", " a b "},
        {"*Star", "Star"},
        {"**", ""},
        {"St*ar", "Star"},
        {"A\rB\nC", "ABC"},
        {std::string("T\tab\x1a\x7f\x01z"), "Tabz"},
        {"Abcdefghijkl", "Abcdefghij"},
        {"*\r\nAbcdefghijk", "Abcdefghij"},
        {"\xc0\xe1\xe2", "\xc0\xe1\xe2"},  // Windows-1251 letters stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordName(c.given), c.kept);
    }
}

TEST(RecordResult, CleansTheNameSoTheRecordStaysOneLine) {
    game::GameState state;
    state.Steps = 42;
    RecordResult(state, "*Evil\r\nName*Too-long");
    ASSERT_EQ(state.ScoreTable.size(), 1u);
    // Without the stars and the line break the name is "EvilNameToo-long"; its first ten
    // characters are "EvilNameTo", followed by 42 in five columns.
    EXPECT_EQ(state.ScoreTable[0], "EvilNameTo   42");
    EXPECT_FALSE(IsHeaderLine(state.ScoreTable[0]));
}

// The order the table gets by exchanging neighbours from the bottom up, written out as the
// rule states it, to check that the sort in RecordResult gives the same order.
void ExchangeSort(std::vector<std::string>& table) {
    const std::size_t count = table.size();
    // Each pass carries the smallest remaining count up to index a - 2. Tables of no or one line
    // need no pass, and since b is at least 2 the index b - 2 cannot wrap below zero.
    for (std::size_t a = 2; a <= count; ++a) {
        for (std::size_t b = count; b >= a; --b) {
            // The strict comparison leaves equal counts where they are, so an older record stays
            // ahead of a newer one.
            if (RecordMoves(table[b - 1]) < RecordMoves(table[b - 2])) {
                std::swap(table[b - 1], table[b - 2]);
            }
        }
    }
}

TEST(RecordResult, OrderMatchesExchangingNeighbours) {
    // The fixed seed gives the same tables on each run with the same library, so a failing round
    // can be repeated.
    std::mt19937 random(12345);
    // Sizes from 0 to 12 reach both branches of the rule: tables that still take a line and tables
    // that must give one up.
    std::uniform_int_distribution<int> sizes(0, 12);
    std::uniform_int_distribution<int> counts(0, 8);  // few values, so that ties are common
    for (int round = 0; round < 500; ++round) {
        game::GameState state;
        const int size = sizes(random);
        for (int i = 0; i < size; ++i) {
            state.ScoreTable.push_back(ScoreRecord("P" + std::to_string(i), counts(random)));
        }
        state.Steps = counts(random);
        // Copied before the call, because RecordResult changes the table in place.
        std::vector<std::string> expected = state.ScoreTable;
        RecordResult(state, "New");
        // Rebuild what the rule gives: the merge, then the exchanges.
        const std::string record = ScoreRecord("New", state.Steps);
        if (expected.size() < 6) {
            expected.push_back(record);
        } else {
            // Starts below any count that occurs here, so the first line always becomes the first
            // candidate.
            std::int32_t worst = -31999;
            std::size_t w = 0;
            for (std::size_t j = 0; j < expected.size(); ++j) {
                // Only a strictly larger count moves the choice, so of several equal worst lines
                // the earliest is given up.
                if (RecordMoves(expected[j]) > worst) {
                    worst = RecordMoves(expected[j]);
                    w = j;
                }
            }
            // A result equal to the worst changes nothing: with a worst of 8, a new 8 is not
            // recorded but a 7 is.
            if (worst > state.Steps) {
                expected[w] = record;
            }
        }
        ExchangeSort(expected);
        ASSERT_EQ(state.ScoreTable, expected) << "round " << round;
    }
}

}  // namespace
}  // namespace velmor::scores
