// Hints against the true number of moves left: every position of small levels found by
// breadth-first search, and positions on and off the stored solutions of the shipped levels;
// the hint's budget and stop flag; and the worker that never answers a question that is past.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game/level_file.h"
#include "game/match.h"
#include "game/slide.h"
#include "solver/hint.h"
#include "solver/hint_runner.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

// What a proven hint promises: its count is the true one, its way finishes the molecule with
// exactly its last move, and its first move leads to a position one move nearer.
void ExpectProvenHint(HintEngine& engine, const game::GameState& position, int moves, const std::string& where,
                      const HintBudget& budget) {
    const Hint hint = engine.For(position, budget);
    ASSERT_EQ(hint.Status, HintStatus::Proven) << where;
    EXPECT_EQ(hint.Moves, moves) << where;
    EXPECT_EQ(static_cast<int>(hint.Path.size()), hint.Moves) << where;
    EXPECT_EQ(ReplayProblem(LayoutOfState(position), hint.Path), "") << where;
    if (moves == 0) {
        EXPECT_FALSE(hint.First) << where;
        return;
    }
    ASSERT_TRUE(hint.First) << where;
    game::GameState next = position;
    ASSERT_TRUE(game::PlayMove(next, *hint.First)) << where;
    const Hint after = engine.For(next, budget);
    EXPECT_EQ(after.Status, HintStatus::Proven) << where;
    EXPECT_EQ(after.Moves, moves - 1) << where << ": the first move " << game::FormatMove(*hint.First);
}

// The search alone, on one thread and on four sharing their table, and the search after a sweep
// of the nearest positions, which on levels this small sees every position and so also proves
// the dead ends.
struct Way {
    const char* name;
    HintBudget budget;
};
const Way kWays[] = {{"search", {.SweepPositions = 0, .Threads = 1}},
                     {"search on four threads", {.SweepPositions = 0, .Threads = 4}},
                     {"sweep", {.Threads = 1}}};

TEST(Hint, CountsTheFewestMovesLeftOnEveryPositionOfSmallLevels) {
    const std::vector<std::vector<std::string>> molecules = {{"2L3"}, {"2A", "04"}, {"55", "AA"}, {"5A5", "0A0"}};
    auto levels = testing::RandomLevels("open", 2901, 6, 5, 5, 2, 7, molecules);
    const auto walled = testing::RandomLevels("walled", 2902, 8, 6, 6, 2, 3, molecules);
    levels.insert(levels.end(), walled.begin(), walled.end());
    int levelsChecked = 0;
    for (const testing::TinyLevel& tiny : levels) {
        std::vector<std::string> keys;
        std::vector<int> distance;
        if (!testing::DistancesToGoal(tiny.level, 20'000, keys, distance)) continue;
        ++levelsChecked;
        HintEngine engine(tiny.level);
        const game::GameState start = StateOfLevel(tiny.level);
        // Up to a few hundred positions a level.
        const std::size_t step = keys.size() / 300 + 1;
        for (const Way& way : kWays) {
            for (std::size_t i = 0; i < keys.size(); i += step) {
                const game::GameState position = testing::StateOfKey(start, keys[i]);
                const std::string where = tiny.name + ", position " + std::to_string(i) + ", " + way.name;
                if (distance[i] >= 0) {
                    ExpectProvenHint(engine, position, distance[i], where, way.budget);
                    if (::testing::Test::HasFatalFailure()) return;
                    continue;
                }
                HintBudget budget = way.budget;
                // On several threads one of them visits every position of a level this small,
                // which shows the dead end while the others search; on one, the search alone
                // cannot, and is cut short.
                const bool wholeSweep = way.budget.Threads > 1;
                if (wholeSweep) {
                    budget.Seconds = 30;
                } else {
                    budget.Positions = 20'000;
                }
                const Hint hint = engine.For(position, budget);
                EXPECT_NE(hint.Status, HintStatus::Proven) << where << ": a proof where there is no way";
                if (way.budget.SweepPositions >= keys.size() || wholeSweep) {
                    EXPECT_EQ(hint.Status, HintStatus::NoWay) << where;
                }
            }
        }
    }
    EXPECT_GE(levelsChecked, 4) << "too few small levels could be searched whole";
}

// The shipped levels, on and off their stored solutions: on a solution the moves left are its
// own; a move off it leads where a search of its own from that position, with tables made for
// it, finds the optimum.
TEST(Hint, AgreesWithTheSolverOnAndOffTheShippedSolutions) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    std::mt19937 rng(29);
    for (int level = 1; level <= 16; ++level) {
        const std::vector<game::Move>& moves = stored.Moves.at(level);
        HintEngine engine(levels[level - 1]);
        // The same level known by its stored optimal solution, as the game knows it: on the
        // solution the answer comes from it, off it from the search.
        HintEngine known(levels[level - 1], moves);
        game::GameState position = StateOfLevel(levels[level - 1]);
        const int optimum = static_cast<int>(moves.size());
        for (int played = 0; played <= optimum; played += 3) {
            const std::string where = "level " + std::to_string(level) + " after " + std::to_string(played) + " moves";
            for (const Way& way : kWays) ExpectProvenHint(engine, position, optimum - played, where, way.budget);
            ExpectProvenHint(known, position, optimum - played, where + ", known", {});
            if (::testing::Test::HasFatalFailure()) return;
            // A move of another atom or direction than the solution's next, at random.
            std::vector<game::Move> off = LegalMoves(position);
            std::erase_if(off, [&](const game::Move& m) {
                return played < optimum && game::FormatMove(m) == game::FormatMove(moves[played]);
            });
            if (!off.empty()) {
                game::GameState astray = position;
                game::PlayMove(astray, off[rng() % off.size()]);
                const SolveResult own = SolveLevel(LayoutOfState(astray));
                if (own.Status == SolveStatus::Solved) {
                    for (const Way& way : kWays)
                        ExpectProvenHint(engine, astray, static_cast<int>(own.Moves.size()), where + ", astray",
                                         way.budget);
                    ExpectProvenHint(known, astray, static_cast<int>(own.Moves.size()), where + ", astray, known", {});
                }
            }
            for (int m = played; m < std::min(played + 3, optimum); ++m) game::PlayMove(position, moves[m]);
        }
    }
}

// A level known by an optimal solution answers every position on it without a search; a
// solution that is not one (it does not win, it wins before its last move, a move that cannot be
// made) is not taken, and the search answers instead.
TEST(Hint, AnswersFromAKnownOptimalSolutionAndRefusesOneThatIsNot) {
    const game::LevelLayout level = testing::Layout({"111111", "120031", "100001", "111111"}, {"23"});
    const game::GameState start = StateOfLevel(level);
    struct Case {
        const char* name;
        std::vector<std::string> moves;
        bool taken;
    };
    const Case cases[] = {
        {"the optimal solution", {"r2c5L"}, true},
        {"none", {}, false},
        {"a way that does not finish the molecule", {"r2c5D"}, false},
        {"won before its last move", {"r2c5L", "r2c3D"}, false},
        {"a move without an atom", {"r3c3L"}, false},
    };
    for (const Case& c : cases) {
        std::vector<game::Move> moves;
        for (const std::string& text : c.moves) moves.push_back(*game::ParseMove(text));
        HintEngine engine(level, moves);
        EXPECT_EQ(engine.OptimalSolution().size(), c.taken ? moves.size() : 0u) << c.name;
        const Hint hint = engine.For(start, {});
        EXPECT_EQ(hint.Status, HintStatus::Proven) << c.name;
        EXPECT_EQ(hint.Moves, 1) << c.name;
        EXPECT_EQ(hint.Positions == 0, c.taken) << c.name << ": searched " << hint.Positions << " positions";
    }
    // The longest shipped level, whose search takes long: every position on its stored solution
    // is answered at once, with the rest of the solution.
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    const int last = static_cast<int>(levels.size());
    const std::vector<game::Move>& solution = stored.Moves.at(last);
    HintEngine engine(levels[last - 1], solution);
    game::GameState position = StateOfLevel(levels[last - 1]);
    for (std::size_t played = 0; played <= solution.size(); ++played) {
        const Hint hint = engine.For(position, {});
        ASSERT_EQ(hint.Status, HintStatus::Proven) << "after " << played << " moves";
        EXPECT_EQ(hint.Positions, 0u) << "after " << played << " moves";
        EXPECT_EQ(hint.Path, std::vector<game::Move>(solution.begin() + played, solution.end()));
        if (played < solution.size()) game::PlayMove(position, solution[played]);
    }
}

// A proven hint's way, kept, answers every later position along it at once; a hint not proven,
// or a way that does not finish the molecule, is not kept.
TEST(Hint, KeepsTheWayOfAProvenHintForThePositionsAlongIt) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    const int level = 20;
    const std::vector<game::Move>& solution = stored.Moves.at(level);
    game::GameState position = StateOfLevel(levels[level - 1]);
    for (int m = 0; m < 5; ++m) game::PlayMove(position, solution[m]);
    // A move off the stored solution, so that only the search knows the way on.
    const std::vector<game::Move> off = LegalMoves(position);
    game::PlayMove(position, off.back());

    HintEngine engine(levels[level - 1]);
    const Hint hint = engine.For(position, {.SweepPositions = 0});
    ASSERT_EQ(hint.Status, HintStatus::Proven);
    ASSERT_GE(hint.Moves, 2);
    struct Case {
        const char* name;
        Hint kept;
        bool answersAtOnce;
    };
    Hint notProven = hint;
    notProven.Status = HintStatus::NotProven;
    Hint unfinished = hint;
    unfinished.Path.pop_back();
    const Case cases[] = {
        {"a hint not proven", notProven, false},
        {"a way that stops short of the goal", unfinished, false},
        {"the proven hint", hint, true},
    };
    game::GameState next = position;
    ASSERT_TRUE(game::PlayMove(next, hint.Path[0]));
    game::GameState after = next;
    ASSERT_TRUE(game::PlayMove(after, hint.Path[1]));
    for (const Case& c : cases) {
        HintEngine keeping(levels[level - 1]);
        keeping.Keep(position, c.kept);
        for (const auto& [where, state, moves] :
             {std::tuple{"one move on", next, hint.Moves - 1}, std::tuple{"two moves on", after, hint.Moves - 2}}) {
            const Hint later = keeping.For(state, {.SweepPositions = 0});
            EXPECT_EQ(later.Status, HintStatus::Proven) << c.name << ", " << where;
            EXPECT_EQ(later.Moves, moves) << c.name << ", " << where;
            EXPECT_EQ(later.Positions == 0, c.answersAtOnce) << c.name << ", " << where << ": " << later.Positions;
        }
    }
}

// Out of budget, or stopped, the hint says it has no proof and still offers a move that can be
// made; its count is then a lower bound, never more than the true optimum.
TEST(Hint, WithoutAProofSaysSoAndOffersAMove) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    const int level = static_cast<int>(levels.size());
    HintEngine engine(levels[level - 1]);
    const game::GameState start = StateOfLevel(levels[level - 1]);
    std::atomic<bool> stopped{true};
    struct Case {
        const char* name;
        HintBudget budget;
        const std::atomic<bool>* stop;
    };
    const Case cases[] = {
        {"a budget of positions", {.Positions = 5'000, .SweepPositions = 1'000, .Threads = 1}, nullptr},
        {"a budget of time", {.Seconds = 0.02, .SweepPositions = 0, .Threads = 1}, nullptr},
        {"stopped", {.Threads = 1}, &stopped},
        {"a budget of positions, four threads", {.Positions = 5'000, .SweepPositions = 1'000, .Threads = 4}, nullptr},
        {"a budget of time, four threads", {.Seconds = 0.02, .SweepPositions = 0, .Threads = 4}, nullptr},
        {"stopped, four threads", {.Threads = 4}, &stopped},
    };
    for (const Case& c : cases) {
        const Hint hint = engine.For(start, c.budget, c.stop);
        EXPECT_EQ(hint.Status, HintStatus::NotProven) << c.name;
        EXPECT_LE(hint.Moves, static_cast<int>(stored.Moves.at(level).size())) << c.name;
        ASSERT_TRUE(hint.First) << c.name;
        game::GameState next = start;
        EXPECT_TRUE(game::PlayMove(next, *hint.First)) << c.name << ": " << game::FormatMove(*hint.First);
    }
}

// A position whose walls or atoms are not the level's gets no hint; one from which the molecule
// can no longer be built says so.
TEST(Hint, RefusesPositionsOfOtherLevelsAndSeesADeadEnd) {
    const game::LevelLayout level = testing::Layout({"111111", "120031", "100001", "111111"}, {"23"});
    HintEngine engine(level);
    struct Case {
        const char* name;
        std::vector<std::string> board;
        HintStatus status;
    };
    const Case cases[] = {
        {"the level's own start", {"111111", "120031", "100001", "111111"}, HintStatus::Proven},
        {"another wall", {"111111", "120131", "100001", "111111"}, HintStatus::NotThisLevel},
        {"another kind of atom", {"111111", "120041", "100001", "111111"}, HintStatus::NotThisLevel},
        {"an atom too many", {"111111", "122031", "100001", "111111"}, HintStatus::NotThisLevel},
        {"a wider board", {"1111111", "1200301", "1000001", "1111111"}, HintStatus::NotThisLevel},
    };
    for (const Case& c : cases) {
        const game::GameState position = StateOfLevel(testing::Layout(c.board, {"23"}));
        EXPECT_EQ(engine.For(position, {}).Status, c.status) << c.name;
    }
    // Atoms of one kind in a corridor can never stand side by side in another order.
    const game::LevelLayout corridor = testing::Layout({"11111", "13021", "11111"}, {"23"});
    EXPECT_EQ(HintEngine(corridor).For(StateOfLevel(corridor), {}).Status, HintStatus::NoWay);
}

TEST(Hint, LayoutOfStateGivesBackTheLevel) {
    const game::LevelLayout level = testing::Layout({"1111111", "1200031", "1000L01", "1111111"}, {"2L", "03"});
    const game::LevelLayout back = LayoutOfState(StateOfLevel(level));
    EXPECT_EQ(back.BoardLines, level.BoardLines);
    EXPECT_EQ(back.MoleculeLines, level.MoleculeLines);
}

// The answers a runner hands over, with whether the later question had been asked by then.
class Answers {
public:
    void Take(std::uint64_t question, const Hint& hint) {
        std::lock_guard<std::mutex> lock(mutex_);
        got_.push_back({question, hint.Status, hint.Moves, later_.load()});
        arrived_.notify_all();
    }
    void LaterAsked() { later_ = true; }
    void Started(std::uint64_t question) {
        std::lock_guard<std::mutex> lock(mutex_);
        started_.push_back(question);
        arrived_.notify_all();
    }
    void AwaitStart(std::uint64_t question) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [&] { return std::find(started_.begin(), started_.end(), question) != started_.end(); });
    }
    // Waits for the answer to `question`; every answer handed over must come in the end, since
    // the runner has nothing else to do.
    void AwaitAnswerTo(std::uint64_t question) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [&] {
            for (const Got& g : got_)
                if (g.question == question) return true;
            return false;
        });
    }
    struct Got {
        std::uint64_t question;
        HintStatus status;
        int moves;
        bool afterLater;
    };
    std::vector<Got> All() {
        std::lock_guard<std::mutex> lock(mutex_);
        return got_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Got> got_;
    std::vector<std::uint64_t> started_;
    std::atomic<bool> later_{false};
};

// A question on the longest shipped level, whose proof takes seconds, then, once the worker is on
// it, another (or a Drop and another): the first is stopped, and no answer to it comes once the
// second has been asked.
TEST(HintRunner, NeverAnswersAQuestionThatIsPast) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const game::LevelLayout& slow = levels.back();
    const game::LevelLayout quick = testing::Layout({"111111", "120031", "100001", "111111"}, {"23"});
    for (const bool drop : {false, true}) {
        Answers answers;
        HintRunner runner([&](std::uint64_t question, const Hint& hint) { answers.Take(question, hint); },
                          [&](std::uint64_t question) { answers.Started(question); });
        const std::uint64_t first = runner.Ask(slow, StateOfLevel(slow), {});
        answers.AwaitStart(first);
        if (drop) runner.Drop();
        const std::uint64_t second = runner.Ask(quick, StateOfLevel(quick), {});
        answers.LaterAsked();
        answers.AwaitAnswerTo(second);
        for (const Answers::Got& got : answers.All()) {
            if (got.question == first) {
                EXPECT_FALSE(got.afterLater) << "an answer to a past question" << (drop ? " after a drop" : "");
            } else {
                EXPECT_EQ(got.question, second);
                EXPECT_EQ(got.status, HintStatus::Proven);
                EXPECT_EQ(got.moves, 1);
            }
        }
    }
}

// The same runner proves a whole level's optimum in the background: a question about its start
// without a budget.
TEST(HintRunner, ProvesALevelsOptimumInTheBackground) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    Answers answers;
    HintRunner runner([&](std::uint64_t question, const Hint& hint) { answers.Take(question, hint); });
    for (int level : {5, 12}) {
        const std::uint64_t question = runner.Ask(levels[level - 1], StateOfLevel(levels[level - 1]), {});
        answers.AwaitAnswerTo(question);
        const Answers::Got got = answers.All().back();
        EXPECT_EQ(got.status, HintStatus::Proven) << "level " << level;
        EXPECT_EQ(got.moves, static_cast<int>(stored.Moves.at(level).size())) << "level " << level;
    }
}

}  // namespace
}  // namespace velmor::solver
