// A hint's question and answer in bytes: what is written reads back the same, a damaged text is
// refused with its reason, and the service that answers in bytes says what the engine says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"
#include "solver/hint.h"
#include "solver/hint_service.h"
#include "solver/hint_wire.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

using testing::Layout;

// A level whose board holds a byte beyond ASCII and a molecule two atoms wide.
// (An octal escape ends after three digits, so the 0 after it stays a cell of its own.)
const game::LevelLayout kLevel = Layout({"1111111", "1200031", "10\3000L01", "1111111"}, {"2L", "03"});

// The first `count` lines of a text, each with its end.
std::string FirstLines(const std::string& text, int count) {
    // `end` sits just past the last line counted, so a `count` of 0 gives an empty text and
    // "a\nb\n" with a `count` of 1 gives "a\n". The text must hold at least `count` line ends: a
    // failed find returns npos, and npos + 1 wraps to 0.
    std::size_t end = 0;
    for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

TEST(HintWire, AQuestionReadsBackAsItWasAsked) {
    game::GameState position = StateOfLevel(kLevel);
    // The atom at row 2, column 2 slides one cell down, so the position's board differs from the
    // level's. Without this move, a reader that took one board for the other would still pass.
    ASSERT_TRUE(game::PlayMove(position, game::Move{{2, 2}, game::Direction::Down}));
    // 0.1 has no exact binary form, and the seconds are compared below without a tolerance, so the
    // written form must bring back the very same double. The zeros check that a limit of 0 is kept
    // apart from a default.
    const std::vector<HintBudget> budgets = {
        {},
        {.Positions = 123456, .Seconds = 0.1, .SweepPositions = 0},
        {.Positions = 0, .Seconds = 5.0, .SweepPositions = 7},
    };
    const std::vector<game::Move> solution = {{{2, 2}, game::Direction::Down}, {{3, 5}, game::Direction::Left}};
    for (const HintBudget& budget : budgets) {
        std::string problem;
        const auto read = ParseHintQuestion(FormatHintQuestion(kLevel, position, budget, solution), problem);
        ASSERT_TRUE(read.has_value()) << problem;
        EXPECT_EQ(read->Level.BoardLines, kLevel.BoardLines);
        EXPECT_EQ(read->Level.MoleculeLines, kLevel.MoleculeLines);
        EXPECT_EQ(read->Position.BoardLines, game::LayoutOfState(position).BoardLines);
        // A move changes the board only, so the position must come back with the level's own
        // molecule.
        EXPECT_EQ(read->Position.MoleculeLines, kLevel.MoleculeLines);
        EXPECT_EQ(read->Budget.Positions, budget.Positions);
        EXPECT_EQ(read->Budget.Seconds, budget.Seconds);
        EXPECT_EQ(read->Budget.SweepPositions, budget.SweepPositions);
        EXPECT_EQ(read->OptimalSolution, solution);
    }
    std::string problem;
    // The solution argument is left out here: a question without one must read back with an empty
    // solution and not be refused.
    const auto none = ParseHintQuestion(FormatHintQuestion(kLevel, position, {}), problem);
    ASSERT_TRUE(none.has_value()) << problem;
    EXPECT_TRUE(none->OptimalSolution.empty());
}

TEST(HintWire, ADamagedQuestionIsRefusedWithItsReason) {
    // The line counts given to FirstLines below fit this level of four board rows and two molecule
    // rows: 14 lines come before the solution line. A change to kLevel's rows or to the format's
    // lines needs new counts.
    const std::string good = FormatHintQuestion(kLevel, StateOfLevel(kLevel), {});
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    // The cases follow the order of the text: version, budget, level, position, solution. A
    // missing solution line and a row added after the end are both charged to the position; only a
    // wrong line in the solution's place is charged to the solution.
    const std::vector<Case> cases = {
        {"empty", "", "it is not a hint question of this version"},
        {"another version", "velmor-hint-question 2\n" + good.substr(good.find('\n') + 1),
         "it is not a hint question of this version"},
        {"no budget", "velmor-hint-question 1\n", "its budget line is damaged"},
        {"negative seconds", "velmor-hint-question 1\nbudget -1 0 0\n", "its budget line is damaged"},
        {"seconds with a point", "velmor-hint-question 1\nbudget 0.5 0 0\n", "its budget line is damaged"},
        {"a level cut short", FirstLines(good, 5), "its level is damaged"},
        {"a position without its rows", FirstLines(good, 10), "its position is damaged"},
        {"a row of the position missing", FirstLines(good, 13), "its position is damaged"},
        {"a row too many", good + "1111111\n", "its position is damaged"},
        {"no solution line", FirstLines(good, 14), "its position is damaged"},
        {"a damaged solution", FirstLines(good, 14) + "solution r2c2X\n", "its solution is damaged"},
        {"a solution line of another word", FirstLines(good, 14) + "path\n", "its solution is damaged"},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so that a reason left by the case before cannot pass for
        // this one's.
        std::string problem;
        EXPECT_FALSE(ParseHintQuestion(c.text, problem).has_value()) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

TEST(HintWire, AnAnswerReadsBackAsItWasGiven) {
    const game::Move right{{3, 5}, game::Direction::Right};
    const game::Move up{{2, 1}, game::Direction::Up};
    std::vector<Hint> hints(4);
    hints[0] = {HintStatus::Proven, 2, right, {right, up}, 1234, 0.25};
    // 5,000,000,000 is beyond 32 bits (4,294,967,295 at most), so the count must be read as a
    // wider number. 5.000001 has seven significant digits; a stream's default six would turn it
    // into 5.
    hints[1] = {HintStatus::NotProven, 9, up, {}, 5'000'000'000ULL, 5.000001};
    // A hint without a first move must come back as nullopt, not as some default move.
    hints[2] = {HintStatus::NoWay, 0, std::nullopt, {}, 17, 0.0};
    hints[3] = {HintStatus::NotThisLevel, 0, std::nullopt, {}, 0, 0.0};
    for (const Hint& hint : hints) {
        const HintReply reply = ParseHintReply(FormatHintAnswer(hint));
        ASSERT_TRUE(reply.Answer.has_value()) << reply.Failure;
        EXPECT_EQ(reply.Answer->Status, hint.Status);
        EXPECT_EQ(reply.Answer->Moves, hint.Moves);
        EXPECT_EQ(reply.Answer->First, hint.First);
        EXPECT_EQ(reply.Answer->Path, hint.Path);
        EXPECT_EQ(reply.Answer->Positions, hint.Positions);
        EXPECT_EQ(reply.Answer->Seconds, hint.Seconds);
    }
}

TEST(HintWire, AFailureOrADamagedAnswerIsAFailureInWords) {
    struct Case {
        const char* name;
        std::string text;
        std::string failure;
    };
    const std::string good = FormatHintAnswer({HintStatus::Proven,
                                               1,
                                               game::Move{{2, 2}, game::Direction::Down},
                                               {game::Move{{2, 2}, game::Direction::Down}},
                                               3,
                                               0.5});
    // Unlike a question, an answer gets one message for whatever damage it has.
    const std::string unreadable = "the hint's answer could not be read";
    // The line break in a failure's message comes back as a space. In the damaged way a good move
    // stands before the bad one, and the answer is still refused whole. The last case drops the
    // path line and keeps those before it.
    const std::vector<Case> cases = {
        {"a failure", FormatHintFailure("the worker could not be loaded"), "the worker could not be loaded"},
        {"a failure of two lines", FormatHintFailure("first\nsecond"), "first second"},
        {"empty", "", unreadable},
        {"an unknown status", "velmor-hint-answer 1\nsolved 1 3 0.5\nfirst -\npath\n", unreadable},
        {"a damaged move", "velmor-hint-answer 1\nproven 1 3 0.5\nfirst r2c2X\npath\n", unreadable},
        {"a damaged way", "velmor-hint-answer 1\nproven 1 3 0.5\nfirst -\npath r2c2D x\n", unreadable},
        {"cut short", good.substr(0, good.find("path")), unreadable},
    };
    for (const Case& c : cases) {
        const HintReply reply = ParseHintReply(c.text);
        EXPECT_FALSE(reply.Answer.has_value()) << c.name;
        EXPECT_EQ(reply.Failure, c.failure) << c.name;
    }
}

// The service, as the page's worker runs it, against the engine asked directly, over questions of
// two levels in turn (so that the service must make its engine anew when the level changes).
TEST(HintWire, TheServiceAnswersAsTheEngineDoes) {
    const game::LevelLayout first = Layout({"1111111", "1200031", "1000L01", "1111111"}, {"2L", "03"});
    const game::LevelLayout second = Layout({"111111", "120301", "100001", "111111"}, {"23"});
    // One thread, so that both searches stop at the same place.
    const HintBudget budget{.Positions = 100000, .Threads = 1};
    // One service lives through the whole test, so anything it keeps from one question is there
    // for the next.
    HintService service;
    for (const game::LevelLayout* level : {&first, &second, &first}) {
        game::GameState position = StateOfLevel(*level);
        for (int step = 0; step < 3; ++step) {
            // A new engine for each question, so the expected hint owes nothing to earlier
            // searches.
            HintEngine engine(*level);
            const Hint expected = engine.For(position, budget);
            const HintReply reply = ParseHintReply(service.Answer(FormatHintQuestion(*level, position, budget)));
            ASSERT_TRUE(reply.Answer.has_value()) << reply.Failure;
            // The seconds are not compared, as the time taken differs from run to run.
            EXPECT_EQ(reply.Answer->Status, expected.Status);
            EXPECT_EQ(reply.Answer->Moves, expected.Moves);
            EXPECT_EQ(reply.Answer->First, expected.First);
            EXPECT_EQ(reply.Answer->Path, expected.Path);
            const std::vector<game::Move> moves = LegalMoves(position);
            // Leaving here also keeps the remainder below from dividing by zero.
            if (moves.empty()) break;
            // The choice is fixed by the step, so each run visits the same positions: with two
            // legal moves each time, the steps take moves 0, 1 and 0.
            game::PlayMove(position, moves[step % moves.size()]);
        }
    }
    // With the level's optimal solution in the question, a position along it is answered by the
    // rest of the solution.
    const std::vector<game::Move> optimal = HintEngine(first).For(StateOfLevel(first), budget).Path;
    // With two moves or more, something is left of the solution after its first move is played.
    ASSERT_GE(optimal.size(), 2u);
    game::GameState along = StateOfLevel(first);
    ASSERT_TRUE(game::PlayMove(along, optimal[0]));
    const HintReply rest = ParseHintReply(service.Answer(FormatHintQuestion(first, along, budget, optimal)));
    ASSERT_TRUE(rest.Answer.has_value()) << rest.Failure;
    EXPECT_EQ(rest.Answer->Status, HintStatus::Proven);
    EXPECT_EQ(rest.Answer->Path, std::vector<game::Move>(optimal.begin() + 1, optimal.end()));
    // No position visited shows that the hint came from the given solution; a search could find
    // the same path and hide that it was ignored.
    EXPECT_EQ(rest.Answer->Positions, 0u) << "the answer was searched for, not read off the solution";
    // A question that cannot be read still gets a reply in bytes: a failure that puts the
    // service's own words before the parser's reason.
    const HintReply refused = ParseHintReply(service.Answer("a question of nothing"));
    EXPECT_EQ(refused.Failure, "the hint's question could not be read: it is not a hint question of this version");
}

}  // namespace
}  // namespace velmor::solver
