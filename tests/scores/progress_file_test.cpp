// The progress file: its text read back, files that are no progress file of these levels kept
// aside, two games that save it at once, games that all make it at once, and a save stopped at
// every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scores/progress_file.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::FaultyCalls;
using velmor::testing::InstalledCalls;
using velmor::testing::RunAtOnce;
using velmor::testing::ScratchDir;

constexpr std::chrono::milliseconds kPatience{200};
const std::string kLevels = "0123456789abcdef";

std::vector<game::Move> Moves(std::initializer_list<const char*> words) {
    std::vector<game::Move> moves;
    for (const char* word : words) moves.push_back(*game::ParseMove(word));
    return moves;
}

Progress Sample() {
    Progress p;
    p.LevelSet = kLevels;
    p.Name = "Ann \xC8van";  // a blank and a Cyrillic letter in Windows-1251
    p.Level = 3;
    p.Steps = {"r2c2R", "new", "r4c2U"};
    p.Done = 2;
    p.Cursor = {4, 7};
    p.Selected = true;
    p.Solved = {{1, Moves({"r2c2R", "r3c4U"})}, {2, Moves({"r4c2U"})}};
    return p;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgressText, ReadsBackAsWritten) {
    Progress empty;
    empty.LevelSet = kLevels;
    Progress won = Sample();
    won.Won = true;
    won.Name = "";
    Progress none = Sample();
    none.Steps.clear();
    none.Done = 0;
    Progress hinted = Sample();
    hinted.Hinted = {1, 2};
    Progress proven = Sample();
    proven.ProvenPar = {{1, Moves({"r2c2R", "r3c4U"})}, {7, Moves({"r5c5D", "r4c4L", "r2c6U"})}};
    for (const Progress& p : {empty, Sample(), won, none, hinted, proven}) {
        const ProgressParse parse = ParseProgress(ProgressText(p));
        ASSERT_EQ(parse.Problem, std::nullopt) << ProgressText(p);
        EXPECT_EQ(parse.Read, p) << ProgressText(p);
    }
}

TEST(ProgressText, EveryCutShortTextIsTornOrTheWholeOne) {
    // However a file was cut short (a copy broken off, a disk that filled), it never reads as
    // progress other than what was written.
    const std::string text = ProgressText(Sample());
    for (std::size_t length = 0; length < text.size(); ++length) {
        const ProgressParse parse = ParseProgress(text.substr(0, length));
        if (!parse.Problem) {
            EXPECT_EQ(parse.Read, Sample()) << "cut to " << length;
        }
    }
    // Cut in its last line, it is torn.
    const ProgressParse torn = ParseProgress(text.substr(0, text.size() - 4));
    ASSERT_TRUE(torn.Problem.has_value());
    EXPECT_NE(torn.Problem->find("cut short"), std::string::npos) << *torn.Problem;
}

TEST(ProgressText, WhatIsWrongIsNamed) {
    const std::string good = ProgressText(Sample());
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "is no progress file"},
        {"*Level 1\r\n*End\r\n", "is no progress file"},
        {"\x89PNG\r\n\x1A\n", "is no progress file"},
        {replaced("level 3", "level three"), "names no level on line 4"},
        {replaced("cursor 4 7 1", "cursor 40 7 1"), "no cursor position on line 5"},
        {replaced("history 2", "history 9"), "counts more moves"},
        {replaced("solved 2 r4c2U", "solved 2 r4c2X"), "\"r4c2X\", which is no move"},
        {replaced("name ", "nom "), "cannot read (line 3)"},
        {good + "solved 4\r\n", "lines after its end"},
        {replaced("end", "hinted 2 two\r\nend"), "names no level on line"},
        {replaced("end", "par 0 r2c2R\r\nend"), "names no level on line"},
        {replaced("end", "par 3 r2c2R up\r\nend"), "\"up\", which is no move"},
    };
    for (const Case& c : cases) {
        const ProgressParse parse = ParseProgress(c.text);
        ASSERT_TRUE(parse.Problem.has_value()) << c.says;
        EXPECT_NE(parse.Problem->find(c.says), std::string::npos) << *parse.Problem;
    }
}

TEST(ProgressText, TheBestSolutionIsTheShortest) {
    Progress p;
    RecordSolution(p, 5, Moves({"r2c2R", "r3c3L"}));
    RecordSolution(p, 5, Moves({"r2c2R", "r3c3L", "r4c4U"}));
    EXPECT_EQ(p.Solved[5].size(), 2u);
    RecordSolution(p, 5, Moves({"r4c4U"}));
    EXPECT_EQ(p.Solved[5], Moves({"r4c4U"}));
}

TEST(ProgressText, AWinAfterAHintIsMarkedUntilTheLevelIsWonAsWellWithout) {
    struct Step {
        std::vector<game::Move> moves;
        bool hinted;
        std::size_t best;
        bool marked;
    };
    const std::vector<Step> steps = {
        {Moves({"r2c2R", "r3c3L"}), true, 2, true},            // the first win, after a hint
        {Moves({"r2c2R", "r3c3L", "r4c4U"}), false, 2, true},  // a longer one on one's own changes nothing
        {Moves({"r3c3L", "r2c2R"}), false, 2, false},          // as short on one's own takes the mark away
        {Moves({"r4c4U"}), true, 1, true},                     // shorter after a hint is the best again
        {Moves({"r2c2L"}), true, 1, true},
    };
    Progress p;
    for (const Step& step : steps) {
        RecordSolution(p, 5, step.moves, step.hinted);
        EXPECT_EQ(p.Solved[5].size(), step.best);
        EXPECT_EQ(p.Hinted.count(5) > 0, step.marked) << game::FormatMove(step.moves.front());
    }
    // A progress without any mark is written as files were before there were hints.
    Progress plain = Sample();
    EXPECT_EQ(ProgressText(plain).find("hinted"), std::string::npos);
    plain.Hinted = {2};
    EXPECT_NE(ProgressText(plain).find("\r\nhinted 2\r\nend\r\n"), std::string::npos);
}

TEST(ProgressText, AProvenParIsWrittenOnlyWhereThereIsOneAndOlderFilesStillRead) {
    // A file of a level set with stored solutions never holds a par line, and reads as before.
    const std::string plain = ProgressText(Sample());
    EXPECT_EQ(plain.find("\r\npar "), std::string::npos);
    // A file written before there were proven pars (no par line) still reads whole.
    const std::string older =
        "Velmor progress 1\r\nlevels 0123456789abcdef\r\nname Ann\r\nlevel 2\r\ncursor 2 2 0\r\nhistory 1 "
        "r2c2R\r\nsolved 1 r2c2R r3c4U\r\nhinted 1\r\nend\r\n";
    const ProgressParse read = ParseProgress(older);
    ASSERT_EQ(read.Problem, std::nullopt);
    EXPECT_TRUE(read.Read.ProvenPar.empty());
    EXPECT_EQ(read.Read.Solved.at(1), Moves({"r2c2R", "r3c4U"}));
    EXPECT_EQ(read.Read.Hinted, std::set<int>{1});

    Progress p = Sample();
    p.ProvenPar[9] = Moves({"r4c4U", "r2c2R"});
    EXPECT_NE(ProgressText(p).find("\r\npar 9 r4c4U r2c2R\r\nend\r\n"), std::string::npos) << ProgressText(p);
}

TEST(ProgressFile, AMissingFileIsAFreshStart) {
    ScratchDir dir("progress");
    const ProgressOutcome loaded = LoadProgressFile(dir.File(kProgressFileName), kLevels, kPatience);
    EXPECT_EQ(loaded.Message, "");
    EXPECT_EQ(loaded.Now.LevelSet, kLevels);
    EXPECT_EQ(loaded.Now.Level, 0);
    EXPECT_TRUE(loaded.Now.Solved.empty());
}

TEST(ProgressFile, ASavedFileIsLoaded) {
    ScratchDir dir("progress");
    const std::string path = dir.File(kProgressFileName);
    ASSERT_TRUE(SaveProgressFile(path, Sample(), kPatience).Saved);
    const ProgressOutcome loaded = LoadProgressFile(path, kLevels, kPatience);
    EXPECT_EQ(loaded.Message, "");
    EXPECT_EQ(loaded.Now, Sample());
}

TEST(ProgressFile, AFileThatIsNoProgressOfTheseLevelsIsKeptAsideAndNamed) {
    Progress otherLevels = Sample();
    otherLevels.LevelSet = "fedcba9876543210";
    const struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"foreign", "some notes of mine\r\n", "is no progress file"},
        {"torn", ProgressText(Sample()).substr(0, 60), "cut short"},
        {"damaged", ProgressText(Sample()) + "garbage\r\n", "lines after its end"},
        {"another level set", ProgressText(otherLevels), "another level file"},
    };
    for (const Case& c : cases) {
        ScratchDir dir("progress");
        const std::string path = dir.File(kProgressFileName);
        // An earlier file kept aside is never replaced.
        WriteBytes(path + ".kept-1", "kept before");
        WriteBytes(path, c.bytes);
        const ProgressOutcome loaded = LoadProgressFile(path, kLevels, kPatience);
        EXPECT_EQ(loaded.KeptAs, path + ".kept-2") << c.what;
        EXPECT_NE(loaded.Message.find(path), std::string::npos) << loaded.Message;
        EXPECT_NE(loaded.Message.find(c.says), std::string::npos) << loaded.Message;
        EXPECT_NE(loaded.Message.find(path + ".kept-2"), std::string::npos) << loaded.Message;
        EXPECT_EQ(ReadBytes(path + ".kept-2"), c.bytes) << c.what;
        EXPECT_EQ(ReadBytes(path + ".kept-1"), "kept before") << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_EQ(loaded.Now.LevelSet, kLevels) << c.what;
        EXPECT_TRUE(loaded.Now.Solved.empty()) << c.what;
    }
}

TEST(ProgressFile, ASaveNeverWritesOverAFileItCannotRead) {
    ScratchDir dir("progress");
    const std::string path = dir.File(kProgressFileName);
    WriteBytes(path, "a letter to myself\r\n");
    const ProgressOutcome saved = SaveProgressFile(path, Sample(), kPatience);
    EXPECT_TRUE(saved.Saved);
    EXPECT_EQ(saved.KeptAs, path + ".kept-1");
    EXPECT_NE(saved.Message.find("is no progress file"), std::string::npos) << saved.Message;
    EXPECT_EQ(ReadBytes(path + ".kept-1"), "a letter to myself\r\n");
    EXPECT_EQ(LoadProgressFile(path, kLevels, kPatience).Now, Sample());
}

TEST(ProgressFile, TwoGamesKeepEachOthersSolvedLevels) {
    ScratchDir dir("progress");
    const std::string path = dir.File(kProgressFileName);
    Progress a = Sample();  // levels 1 and 2 solved
    Progress b;
    b.LevelSet = kLevels;
    b.Name = "Bob";
    b.Level = 7;
    b.Solved = {{2, Moves({"r2c2R", "r3c3L"})}, {6, Moves({"r5c5D"})}};
    ASSERT_TRUE(SaveProgressFile(path, a, kPatience).Saved);
    const ProgressOutcome second = SaveProgressFile(path, b, kPatience);
    ASSERT_TRUE(second.Saved);
    const Progress now = LoadProgressFile(path, kLevels, kPatience).Now;
    EXPECT_EQ(now, second.Now);
    // The level in play is the last saver's; every solved level stays, with the shorter best.
    EXPECT_EQ(now.Name, "Bob");
    EXPECT_EQ(now.Level, 7);
    EXPECT_EQ(now.Solved.size(), 3u);
    EXPECT_EQ(now.Solved.at(1), a.Solved.at(1));
    EXPECT_EQ(now.Solved.at(2), a.Solved.at(2));
    EXPECT_EQ(now.Solved.at(6), b.Solved.at(6));
}

TEST(ProgressFile, TwoGamesKeepEachOthersProvenPar) {
    ScratchDir dir("progress");
    const std::string path = dir.File(kProgressFileName);
    Progress a = Sample();
    a.ProvenPar = {{1, Moves({"r2c2R", "r3c4U"})}, {3, Moves({"r2c2R", "r3c4U", "r5c5D"})}};
    Progress b = Sample();
    b.ProvenPar = {{3, Moves({"r4c4U", "r2c2L", "r3c3D"})}, {4, Moves({"r5c5D"})}};
    ASSERT_TRUE(SaveProgressFile(path, a, kPatience).Saved);
    ASSERT_TRUE(SaveProgressFile(path, b, kPatience).Saved);
    const Progress now = LoadProgressFile(path, kLevels, kPatience).Now;
    // Another game's proofs join those of the one that saves, whose own (checked against its
    // level file) stand where both have one.
    const std::map<int, std::vector<game::Move>> expected = {
        {1, a.ProvenPar.at(1)}, {3, b.ProvenPar.at(3)}, {4, b.ProvenPar.at(4)}};
    EXPECT_EQ(now.ProvenPar, expected);
}

TEST(ProgressFile, GamesThatAllFindNoFileMakeItAtOnceAndKeepEverySolvedLevel) {
    // Four games where no progress file is yet each solve a level of their own and save at the
    // same moment: the first makes the file, the others keep what it holds.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchDir dir("progress");
        const std::string path = dir.File(kProgressFileName);
        const std::vector<int> codes = RunAtOnce(4, [&](int game, const std::function<void()>& start) {
            Progress mine;
            mine.LevelSet = kLevels;
            mine.Solved = {{game + 1, Moves({"r2c2R"})}};
            FaultyCalls calls;
            calls.WriteDelay = std::chrono::microseconds(300);
            const InstalledCalls installed(calls);
            start();
            return SaveProgressFile(path, mine, std::chrono::seconds(20)).Saved ? 0 : 1;
        });
        EXPECT_EQ(codes, std::vector<int>(4, 0));
        EXPECT_EQ(LoadProgressFile(path, kLevels, kPatience).Now.Solved.size(), 4u);
    }
}

TEST(ProgressFile, ASaveStoppedAtAnyStepLeavesTheOldOrTheNewProgress) {
    // The process ends at some step of a save (every call from that step on fails, as after a
    // kill): the next start reads the old progress or the new one, never a torn file, and the
    // next save stores the new one.
    Progress old = Sample();
    Progress next = Sample();
    next.Steps.push_back("r2c4D");
    next.Done = 4;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("every call fails from step " + std::to_string(step));
        ScratchDir dir("progress");
        const std::string path = dir.File(kProgressFileName);
        ASSERT_TRUE(SaveProgressFile(path, old, kPatience).Saved);
        FaultyCalls calls;
        calls.StopAtStep = step;
        bool saved = false;
        {
            const InstalledCalls installed(calls);
            saved = SaveProgressFile(path, next, kPatience).Saved;
        }
        const ProgressOutcome after = LoadProgressFile(path, kLevels, kPatience);
        EXPECT_EQ(after.Message, "");
        EXPECT_TRUE(after.Now == old || after.Now == next);
        if (saved) {
            EXPECT_EQ(after.Now, next);
            break;
        }
        ASSERT_TRUE(SaveProgressFile(path, next, kPatience).Saved);
        EXPECT_EQ(LoadProgressFile(path, kLevels, kPatience).Now, next);
        ASSERT_LT(step, 100) << "the save never ends";
    }
}

TEST(ProgressFile, TheLevelFilesMarkFollowsEveryByte) {
    ScratchDir dir("progress");
    const std::string path = dir.File("DAZODAR.TXT");
    EXPECT_EQ(LevelSetMark(path), std::nullopt);
    WriteBytes(path, "*1\r\n111\r\n");
    const auto first = LevelSetMark(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 16u);
    EXPECT_EQ(LevelSetMark(path), first);
    WriteBytes(path, "*1\r\n112\r\n");
    EXPECT_NE(LevelSetMark(path), first);
}

}  // namespace
}  // namespace velmor::scores
