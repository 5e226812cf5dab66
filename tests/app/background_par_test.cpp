// The par of a level file without stored solutions: proven in the background the first time a
// level is played, kept in the progress file and shown from there at the next start; none when
// the proof runs out of its budget or the kept proof does not win the level; and none of it for a
// level file whose stored solutions are its own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/level_list.h"
#include "scores/progress_file.h"
#include "solver/hint.h"
#include "solver/solver.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of the game in a game directory that outlives it, its proofs held to `positions`.
struct ProofRun {
    explicit ProofRun(std::uint64_t positions = 0) {
        form = std::make_unique<TGameForm>(app);
        form->Additions = true;
        form->ParProofPositions = positions;
        app.Run(*form);
    }
    ~ProofRun() { form.reset(); }
    int ParOf(int level) const {
        const auto par = form->Par.find(level);
        return par == form->Par.end() ? 0 : par->second;
    }
    platform::HeadlessApplication app;
    std::unique_ptr<TGameForm> form;
};

// The solver's own proof of level `level` of the tests' levels, with no limit.
solver::SolveResult Optimum(int level) {
    game::GameState state;
    state.Level = static_cast<std::uint8_t>(level);
    game::LoadLevel(state, game::kLevelFileName);
    return solver::SolveLevel(solver::LayoutOfState(state));
}

TEST(BackgroundPar, AForeignLevelFileGetsItsParFromTheProofAndKeepsIt) {
    GameDir dir;
    const solver::SolveResult optimum = Optimum(1);
    ASSERT_EQ(optimum.Status, solver::SolveStatus::Solved);
    const int par = static_cast<int>(optimum.Moves.size());
    {
        ProofRun first;
        // The level in play at the start is the one proven; nothing shows before the proof.
        EXPECT_EQ(first.form->ParAsked(), std::set<int>{1});
        EXPECT_EQ(first.ParOf(1), 0);
        ASSERT_TRUE(first.app.DeliverThreadPosts(std::chrono::seconds(30)));
        EXPECT_EQ(first.ParOf(1), par);
        EXPECT_EQ(first.form->SavedProgress.ProvenPar.at(1).size(), optimum.Moves.size());
        // Shown as the stored par is: in the list's row.
        first.app.Key(game::kKeyEnter);
        first.app.Key(game::kKeyL);
        EXPECT_EQ(first.form->Screen, TGameForm::AdditionScreen::LevelList);
        first.app.Key(game::kKeyEsc);
        // A level is proven when it is first played.
        first.app.Key(game::kKeyPgUp);
        first.app.Key(game::kKeySpace);
        EXPECT_EQ(first.form->ParAsked(), (std::set<int>{1, 2}));
        ASSERT_TRUE(first.app.DeliverThreadPosts(std::chrono::seconds(30)));
        EXPECT_EQ(first.ParOf(2), static_cast<int>(Optimum(2).Moves.size()));
    }
    EXPECT_NE(FileText(scores::kProgressFileName).find("\r\npar 1 "), std::string::npos);
    EXPECT_NE(FileText(scores::kProgressFileName).find("\r\npar 2 "), std::string::npos);
    // The next start shows the kept proof at once, and proves it no more: its proofs, held to one
    // position, could prove nothing.
    ProofRun next(1);
    EXPECT_EQ(next.ParOf(1), par);
    EXPECT_FALSE(next.form->ParAsked().contains(1));
    EXPECT_FALSE(next.form->ParAsked().contains(2));
}

TEST(BackgroundPar, NoParWhenTheProofRunsOutOrTheKeptProofDoesNotWin) {
    const int optimum = static_cast<int>([] {
        GameDir dir;
        return Optimum(1).Moves.size();
    }());
    const struct Case {
        const char* what;
        std::uint64_t positions;
        // The progress file there at the start: a par line of level 1 that does not win it.
        bool wrongKeptProof;
        int par;
        // What the progress file holds of level 1's par afterwards: its line's start, or none.
        const char* fileLine;
    } cases[] = {
        {"the budget runs out", 1, false, 0, nullptr},
        {"a kept proof that does not win, and a proof that runs out", 1, true, 0, "\r\npar 1 r2c2R\r\n"},
        {"a kept proof that does not win, and a proof that finishes", 0, true, optimum, "\r\npar 1 r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        if (c.wrongKeptProof) {
            scores::Progress kept;
            kept.LevelSet = *scores::LevelSetMark(game::kLevelFileName);
            kept.ProvenPar[1] = {*game::ParseMove("r2c2R")};  // one move, which wins nothing
            std::ofstream(scores::kProgressFileName, std::ios::binary) << scores::ProgressText(kept);
        }
        {
            ProofRun run(c.positions);
            EXPECT_TRUE(run.app.Errors().empty());
            // The wrong proof is never shown, not even before the game's own proof has come.
            EXPECT_EQ(run.ParOf(1), 0);
            EXPECT_EQ(run.form->ParAsked(), std::set<int>{1});
            ASSERT_TRUE(run.app.DeliverThreadPosts(std::chrono::seconds(30)));
            EXPECT_FALSE(run.form->AwaitingAnswers());
            EXPECT_EQ(run.ParOf(1), c.par);
            EXPECT_EQ(run.form->ParSolutions.contains(1), c.par > 0);
            run.app.Key(game::kKeyEnter);  // the name box is left
            run.app.Key(game::kKeyEnter);
            run.app.Key(game::kKeyRight);  // a move, so that the progress is saved
        }
        const std::string file = FileText(scores::kProgressFileName);
        EXPECT_NE(file.find("history 1 r2c2R"), std::string::npos) << file;
        if (c.fileLine == nullptr) {
            EXPECT_EQ(file.find("\r\npar "), std::string::npos) << file;
        } else {
            EXPECT_NE(file.find(c.fileLine), std::string::npos) << file;
        }
        if (c.par > 0) {
            // The game's own proof has taken the wrong one's place.
            EXPECT_EQ(file.find("\r\npar 1 r2c2R\r\n"), std::string::npos) << file;
        }
    }
}

TEST(BackgroundPar, StoredSolutionsOfTheLevelFileLeaveNothingToProve) {
    GameDir dir;
    std::ofstream("solutions.txt", std::ios::binary) << "1 3 r2c2R r4c3U r2c3R\n2 1 r4c2U\n";
    ProofRun run;
    EXPECT_TRUE(run.form->ParAsked().empty());
    EXPECT_FALSE(run.form->AwaitingAnswers());
    EXPECT_EQ(run.ParOf(1), 3);
    EXPECT_EQ(run.ParOf(2), 1);
    run.app.Key(game::kKeyEnter);
    run.app.Key(game::kKeyPgUp);
    run.app.Key(game::kKeyPgUp);
    run.app.Key(game::kKeySpace);  // level 3, which has no stored solution
    EXPECT_TRUE(run.form->ParAsked().empty());
    EXPECT_EQ(FileText(scores::kProgressFileName).find("\r\npar "), std::string::npos);
}

}  // namespace
}  // namespace velmor::app::testing
