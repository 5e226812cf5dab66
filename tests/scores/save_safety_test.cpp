// Saving that never loses results: atomic replacement, failed writes, missing headers, empty
// lines, long and corrupt files, and entries that could break the file's structure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <tuple>

#include "game/text_lines.h"
#include "scores/record.h"
#include "scores/score_file.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::CrLf;
using velmor::testing::ReadBytes;
using velmor::testing::ScratchDir;
using velmor::testing::WriteBytes;

// Runs body in a child process and gives its exit code, or 128 plus the signal that ended it.
int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// A state holding a file's lines and the table of one level with a new record merged in.
game::GameState StateWithNewResult(const std::string& path, std::uint8_t level, std::uint8_t levelCount) {
    game::GameState state;
    ReadScoreFile(state, path);
    state.LevelCount = levelCount;
    state.ScoreLevel = level;
    LoadScoreTable(state);
    state.Steps = 30;
    RecordResult(state, "Dee");
    return state;
}

std::vector<std::string> SevenLines() {
    return {"*h1", ScoreRecord("Ann", 12), "*h2", "*h3", ScoreRecord("Bob", 40), ScoreRecord("Cy", 41), "*end"};
}

std::size_t Headers(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    for (const std::string& line : lines) {
        n += IsHeaderLine(line) ? 1 : 0;
    }
    return n;
}

// A save killed at a chosen point must leave the old file exactly as it was.
SaveStep killAt = SaveStep::TempHalfWritten;
void KillHook(SaveStep step) {
    if (step == killAt) {
        ::raise(SIGKILL);
    }
}

TEST(SaveSafety, SaveKilledHalfwayLeavesTheOldFileWhole) {
    for (const SaveStep step : {SaveStep::TempHalfWritten, SaveStep::TempSynced}) {
        SCOPED_TRACE(step == SaveStep::TempHalfWritten ? "half written" : "before the rename");
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        const std::string old = CrLf(SevenLines());
        WriteBytes(path, old);
        killAt = step;
        const int status = RunInChild([&] {
            SetSaveStepHook(KillHook);
            game::GameState state = StateWithNewResult(path, 2, 3);
            SaveScoreFile(state, path);
            return 0;
        });
        EXPECT_EQ(status, 128 + SIGKILL);
        EXPECT_EQ(ReadBytes(path), old);

        // The next save gets past the stale temporary file and stores the result.
        game::GameState state = StateWithNewResult(path, 2, 3);
        const SaveOutcome outcome = SaveScoreFile(state, path);
        EXPECT_TRUE(outcome.Saved) << outcome.Message;
        EXPECT_EQ(ReadBytes(path), CrLf({"*h1", ScoreRecord("Ann", 12), "*h2", ScoreRecord("Dee", 30), "*h3",
                                         ScoreRecord("Bob", 40), ScoreRecord("Cy", 41), "*end"}));
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST(SaveSafety, KillAtAnyMomentLeavesTheOldOrTheNewFile) {
    // A child saves two different tables over and over and is killed at whatever point it has
    // reached; the file must be exactly one of the complete versions every time.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const std::vector<std::string> fresh = FreshScoreLines(40);
    std::vector<std::string> lines = {fresh.front()};
    for (int i = 0; i < 20000; ++i) {
        lines.push_back(ScoreRecord("P" + std::to_string(i % 1000), i));
    }
    lines.insert(lines.end(), fresh.begin() + 1, fresh.end());
    const std::string original = CrLf(lines);
    WriteBytes(path, original);
    game::GameState a;
    ReadScoreFile(a, path);
    a.LevelCount = 40;
    a.ScoreLevel = 2;
    a.ScoreTable = {ScoreRecord("Ann", 1)};
    game::GameState b = a;
    b.ScoreTable = {ScoreRecord("Bob", 2), ScoreRecord("Cy", 3)};
    const std::string textA = ScoreFileText(SavedScoreLines(a));
    const std::string textB = ScoreFileText(SavedScoreLines(b));

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i) {
                game::GameState state = (i % 2 == 0) ? a : b;
                SaveScoreFile(state, path);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string now = ReadBytes(path);
        EXPECT_TRUE(now == original || now == textA || now == textB) << "file of " << now.size() << " bytes";
    }
}

// The seven lines with Dee's 30 moves in level 2, as StateWithNewResult(path, 2, 3) saves them.
std::vector<std::string> SevenLinesWithDee() {
    return {"*h1",
            ScoreRecord("Ann", 12),
            "*h2",
            ScoreRecord("Dee", 30),
            "*h3",
            ScoreRecord("Bob", 40),
            ScoreRecord("Cy", 41),
            "*end"};
}

TEST(SaveSafety, EveryLineEndAndAByteOrderMarkAreReadAndWrittenBackWithCrLf) {
    // The seven-line file as editors on each system save it; a save without a new result and a
    // save with one both keep every record and write the lines back with CR LF, without the mark.
    const std::vector<std::string> lines = SevenLines();
    const auto joined = [&lines](const std::vector<std::string>& ends) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % ends.size()];
        return text;
    };
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string what;
        std::string bytes;
    };
    const Case cases[] = {
        {"CR LF", joined({"\r\n"})},
        {"LF", joined({"\n"})},
        {"CR", joined({"\r"})},
        {"mixed", joined({"\r\n", "\n", "\r"})},
        {"mixed the other way", joined({"\n", "\r", "\r\n"})},
        {"no end after the last line", joined({"\n"}).substr(0, joined({"\n"}).size() - 1)},
        {"byte-order mark, CR LF", mark + joined({"\r\n"})},
        {"byte-order mark, LF", mark + joined({"\n"})},
        {"byte-order mark, mixed", mark + joined({"\r", "\r\n", "\n"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        WriteBytes(path, c.bytes);
        game::GameState state;
        ReadScoreFile(state, path);
        EXPECT_EQ(state.ScoreLines, lines);
        state.LevelCount = 3;
        state.ScoreLevel = 3;
        LoadScoreTable(state);
        EXPECT_EQ(state.ScoreTable, (std::vector<std::string>{ScoreRecord("Bob", 40), ScoreRecord("Cy", 41)}));
        ASSERT_TRUE(SaveScoreFile(state, path).Saved);
        EXPECT_EQ(ReadBytes(path), CrLf(lines));

        WriteBytes(path, c.bytes);
        game::GameState withResult = StateWithNewResult(path, 2, 3);
        ASSERT_TRUE(SaveScoreFile(withResult, path).Saved);
        EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
    }
}

TEST(SaveSafety, AFirstLineThatBeginsWithAByteOrderMarkKeepsIt) {
    // Only the first mark of a file is skipped: a first line that begins with one more gets a
    // mark before it when written, so that it reads back the same and no level shifts.
    const std::string mark = "\xEF\xBB\xBF";
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, mark + mark + CrLf(SevenLines()));
    game::GameState state = StateWithNewResult(path, 2, 3);
    ASSERT_EQ(state.ScoreLines.front(), mark + "*h1");
    const std::vector<std::string> read = state.ScoreLines;
    ASSERT_TRUE(SaveScoreFile(state, path).Saved);
    EXPECT_EQ(ReadBytes(path).substr(0, 7), mark + mark + "*");
    game::GameState again;
    ReadScoreFile(again, path);
    EXPECT_EQ(again.ScoreLines, state.ScoreLines);
    EXPECT_EQ(again.ScoreLines.front(), read.front());
}

TEST(SaveSafety, WriteErrorKeepsTheResultAndTheOldFile) {
    // A file size limit makes the write fail part way, as a full disk would.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const std::string old = CrLf(SevenLines());
    WriteBytes(path, old);
    const int status = RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        game::GameState state = StateWithNewResult(path, 2, 3);
        const std::vector<std::string> expected = SavedScoreLines(state);
        const SaveOutcome outcome = SaveScoreFile(state, path);
        if (outcome.Saved) return 1;
        if (outcome.Message.find(path) == std::string::npos) return 2;
        if (state.ScoreLines != expected) return 3;  // the result stays for the rest of the run
        state.ScoreTable.clear();
        LoadScoreTable(state);
        if (state.ScoreTable != std::vector<std::string>{ScoreRecord("Dee", 30)}) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(SaveSafety, ReadOnlyFileKeepsResultsInMemoryAndTellsOnce) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const std::string old = CrLf(SevenLines());
    WriteBytes(path, old);
    ::chmod(path.c_str(), 0444);

    game::GameState state = StateWithNewResult(path, 2, 3);
    SaveFailureNotice notice;
    SaveOutcome outcome = SaveScoreFile(state, path);
    EXPECT_FALSE(outcome.Saved);
    const std::optional<std::string> message = notice.Take(outcome);
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find(path), std::string::npos);
    EXPECT_EQ(ReadBytes(path), old);

    // The next level's start reloads from memory: the result is still there.
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    state.ScoreLevel = 2;
    LoadScoreTable(state);
    EXPECT_EQ(state.ScoreTable, std::vector<std::string>{ScoreRecord("Dee", 30)});

    // Repaints save again; the player is not told a second time.
    outcome = SaveScoreFile(state, path);
    EXPECT_FALSE(outcome.Saved);
    EXPECT_FALSE(notice.Take(outcome).has_value());
    EXPECT_TRUE(notice.Told());

    // Once the file can be written again, the kept result reaches it, and the mode stays.
    ::chmod(path.c_str(), 0640);
    outcome = SaveScoreFile(state, path);
    EXPECT_TRUE(outcome.Saved) << outcome.Message;
    EXPECT_FALSE(notice.Take(outcome).has_value());
    EXPECT_EQ(game::SplitTextLines(ReadBytes(path))[3], ScoreRecord("Dee", 30));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(SaveSafety, AnUnchangedFileIsLeftInPlace) {
    // Repaints of the panel save again and again; a file that already holds the same lines is
    // not rewritten, so a read-only file without a new result is no failure either.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ::chmod(path.c_str(), 0444);
    game::GameState state;
    ReadScoreFile(state, path);
    state.LevelCount = 3;
    state.ScoreLevel = 3;
    LoadScoreTable(state);
    EXPECT_TRUE(SaveScoreFile(state, path).Saved);
    EXPECT_EQ(state.ScoreLines, SevenLines());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(SaveSafety, FilesLongerThanOnePieceAreComparedAndWrittenWhole) {
    // A save compares and writes the file a piece of 64 KB at a time. A first line of each
    // length from 0 to 17 moves every piece's end through each place of a line and its CR LF.
    for (std::size_t shift = 0; shift <= 17; ++shift) {
        SCOPED_TRACE("first line of " + std::to_string(shift) + " characters");
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        std::vector<std::string> lines = {std::string(shift, 'x'), "*h1", ScoreRecord("Ann", 12), "*h2"};
        for (int r = 0; r < 9000; ++r) {
            lines.push_back(ScoreRecord("P" + std::to_string(r), 10 + r));
        }
        lines.emplace_back("*end");
        const std::string bytes = CrLf(lines);
        ASSERT_GT(bytes.size(), 2u * 64 * 1024);
        WriteBytes(path, bytes);
        game::GameState state;
        ReadScoreFile(state, path);
        // The first line is cut to 16 characters when read, so only a longer one must change.
        const bool cut = shift > kScoreLineCapacity;

        // Nothing new: the file is compared piece by piece and left in place unless it changes.
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        state.LevelCount = 2;
        state.ScoreLevel = 1;
        LoadScoreTable(state);
        ASSERT_TRUE(SaveScoreFile(state, path).Saved);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, !cut);
        std::vector<std::string> expected = lines;
        expected[0].resize(std::min(shift, kScoreLineCapacity));
        EXPECT_EQ(ReadBytes(path), CrLf(expected));

        // A new record: the whole file is written again, every byte where it belongs.
        state.Steps = 30;
        RecordResult(state, "Dee");
        ASSERT_TRUE(SaveScoreFile(state, path).Saved);
        expected.insert(expected.begin() + 3, ScoreRecord("Dee", 30));
        EXPECT_EQ(ReadBytes(path), CrLf(expected));
        EXPECT_EQ(state.ScoreLines, expected);
    }
}

TEST(SaveSafety, FileWithoutAnyPermissionIsNotReplaced) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const std::string old = CrLf(SevenLines());
    WriteBytes(path, old);
    game::GameState state = StateWithNewResult(path, 1, 3);
    ::chmod(path.c_str(), 0);
    EXPECT_FALSE(SaveScoreFile(state, path).Saved);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(state.UnsavedResults.size(), 1u);
}

// Runs body in a child process as an ordinary user: the superuser may write anywhere, so tests of
// permissions drop to the user "nobody" first and hand it the files they name.
int RunAsOrdinaryUser(const std::vector<std::string>& files, const std::function<int()>& body) {
    return RunInChild([&] {
        if (::geteuid() == 0) {
            for (const std::string& file : files) {
                if (::chown(file.c_str(), 65534, 65534) != 0) return 10;
            }
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 11;
        }
        return body();
    });
}

TEST(SaveSafety, AWritableFileInAFolderThePlayerCannotWriteIsRewrittenInPlace) {
    // The usual set-up of a shared high-score file: the file may be written, its folder not.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    ::chmod(path.c_str(), 0664);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ::chmod(dir.Path().c_str(), 0555);
    const int status = RunAsOrdinaryUser({path}, [&] {
        game::GameState state = StateWithNewResult(path, 2, 3);
        const SaveOutcome outcome = SaveScoreFile(state, path);
        if (!outcome.Saved) return 1;
        if (!state.UnsavedResults.empty()) return 2;
        return 0;
    });
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), CrLf({"*h1", ScoreRecord("Ann", 12), "*h2", ScoreRecord("Dee", 30), "*h3",
                                     ScoreRecord("Bob", 40), ScoreRecord("Cy", 41), "*end"}));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SaveSafety, AFolderThatCannotBeWrittenWithoutAFileFailsWithAMessage) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const int status = RunAsOrdinaryUser({dir.Path().string()}, [&] {
        if (::chmod(dir.Path().c_str(), 0555) != 0) return 12;
        game::GameState state;
        state.LevelCount = 3;
        state.ScoreLevel = 2;
        state.Steps = 30;
        RecordResult(state, "Dee");
        const std::vector<std::string> expected = SavedScoreLines(state);
        const SaveOutcome outcome = SaveScoreFile(state, path);
        if (outcome.Saved) return 1;
        if (outcome.Message.find(path) == std::string::npos) return 2;
        if (state.ScoreLines != expected) return 3;  // the result stays for the rest of the run
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SaveSafety, ANewFileGetsThePermissionsTheUmaskAllows) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        const int status = RunInChild([&] {
            ::umask(mask);
            game::GameState state = StateWithNewResult(path, 1, 1);
            return SaveScoreFile(state, path).Saved ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    }
}

TEST(SaveSafety, AnExistingFileKeepsItsModeAndOwner) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    ::chmod(path.c_str(), 0604);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    game::GameState state = StateWithNewResult(path, 3, 3);
    ASSERT_TRUE(SaveScoreFile(state, path).Saved);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST(SaveSafety, TemporaryFilesOfKilledSavesAreRemovedByTheNextSave) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    WriteBytes(path + ".tmp.Ab3xYz", "half a file");
    WriteBytes(path + ".tmp", "an old half file");
    WriteBytes(dir.File("VELMORRES.TXT.tmp.keep-me"), "not one of ours");
    game::GameState state = StateWithNewResult(path, 3, 3);
    ASSERT_TRUE(SaveScoreFile(state, path).Saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp.Ab3xYz"));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("VELMORRES.TXT.tmp.keep-me")));
}

TEST(SaveSafety, TwoGamesSavingInTurnKeepEachOthersResults) {
    // Both games read the file when their level started; each saves after the other has.
    const std::string ann = ScoreRecord("Ann", 12);
    struct Case {
        std::string what;
        std::uint8_t levelA;
        std::uint8_t levelB;
        std::int32_t stepsA;
        std::int32_t stepsB;
        std::vector<std::string> saved;
    };
    const Case cases[] = {
        {"same level",
         1,
         1,
         20,
         15,
         {"*h1", ann, ScoreRecord("B", 15), ScoreRecord("A", 20), "*h2", "*h3", ScoreRecord("Bob", 40),
          ScoreRecord("Cy", 41), "*end"}},
        {"different levels",
         2,
         3,
         20,
         15,
         {"*h1", ann, "*h2", ScoreRecord("A", 20), "*h3", ScoreRecord("B", 15), ScoreRecord("Bob", 40),
          ScoreRecord("Cy", 41), "*end"}},
        {"equal counts keep the order of the saves",
         2,
         2,
         7,
         7,
         {"*h1", ann, "*h2", ScoreRecord("A", 7), ScoreRecord("B", 7), "*h3", ScoreRecord("Bob", 40),
          ScoreRecord("Cy", 41), "*end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        WriteBytes(path, CrLf(SevenLines()));
        game::GameState a;
        game::GameState b;
        for (auto [state, level, steps, name] :
             {std::tuple{&a, c.levelA, c.stepsA, "A"}, std::tuple{&b, c.levelB, c.stepsB, "B"}}) {
            ReadScoreFile(*state, path);
            state->LevelCount = 3;
            state->ScoreLevel = level;
            LoadScoreTable(*state);
            state->Steps = steps;
            RecordResult(*state, name);
        }
        ASSERT_TRUE(SaveScoreFile(a, path).Saved);
        ASSERT_TRUE(SaveScoreFile(b, path).Saved);
        EXPECT_EQ(game::SplitTextLines(ReadBytes(path)), c.saved);
        EXPECT_EQ(b.ScoreLines, c.saved);
        // The panel of the game that saved last shows both results where they share a level.
        b.ScoreLevel = c.levelB;
        LoadScoreTable(b);
        EXPECT_EQ(std::count(b.ScoreTable.begin(), b.ScoreTable.end(), ScoreRecord("A", c.stepsA)),
                  c.levelA == c.levelB ? 1 : 0);
        // Repaints save again: nothing is added twice.
        ASSERT_TRUE(SaveScoreFile(a, path).Saved);
        ASSERT_TRUE(SaveScoreFile(b, path).Saved);
        EXPECT_EQ(game::SplitTextLines(ReadBytes(path)), c.saved);
    }
}

TEST(SaveSafety, AResultKeptAfterAFailedSaveReachesTheFileThatAnotherGameChanged) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    game::GameState a = StateWithNewResult(path, 2, 3);  // Dee, 30 moves, in level 2
    ::chmod(path.c_str(), 0444);
    ASSERT_FALSE(SaveScoreFile(a, path).Saved);
    ::chmod(path.c_str(), 0644);

    game::GameState b = StateWithNewResult(path, 3, 3);
    ASSERT_TRUE(SaveScoreFile(b, path).Saved);
    // Game A starts level 1 meanwhile and saves its panel: both results end up in the file.
    a.ScoreLevel = 1;
    LoadScoreTable(a);
    ASSERT_TRUE(SaveScoreFile(a, path).Saved);
    EXPECT_EQ(
        game::SplitTextLines(ReadBytes(path)),
        (std::vector<std::string>{"*h1", ScoreRecord("Ann", 12), "*h2", ScoreRecord("Dee", 30), "*h3",
                                  ScoreRecord("Dee", 30), ScoreRecord("Bob", 40), ScoreRecord("Cy", 41), "*end"}));
}

// A save that lingers with its lock held, so that the other game's save has to wait for it.
void SlowHook(SaveStep step) {
    if (step == SaveStep::TempHalfWritten) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

// Whether bytes are a whole score file of the seven-line kind: every line ended, every header there.
bool WholeFile(const std::string& bytes) {
    const std::vector<std::string> lines = game::SplitTextLines(bytes);
    return bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0 && Headers(lines) == 4 &&
           lines.front() == "*h1" && lines.back() == "*end";
}

TEST(SaveSafety, TwoGamesSavingAtTheSameMomentKeepBothRecordsAndNeverTearTheFile) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(path, CrLf(SevenLines()));
        // Both games are ready with their result, then start saving together; the first one
        // killed half way through its save in every fourth round.
        const bool killOne = round % 4 == 3;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> games;
        for (const char* name : {"A", "B"}) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                game::GameState state;
                ReadScoreFile(state, path);
                state.LevelCount = 3;
                state.ScoreLevel = 2;
                LoadScoreTable(state);
                state.Steps = 10 + round;
                RecordResult(state, std::string(name) + std::to_string(round));
                const bool dies = killOne && name[0] == 'A';
                killAt = SaveStep::TempHalfWritten;
                SetSaveStepHook(dies ? KillHook : SlowHook);
                char byte = 0;
                if (::read(go[0], &byte, 1) != 0) ::_exit(3);
                ::_exit(SaveScoreFile(state, path).Saved ? 0 : 1);
            }
            games.push_back(pid);
        }
        ::close(go[0]);
        ::close(go[1]);  // both games start at once
        // Meanwhile every look at the file finds a whole file.
        for (int look = 0; look < 200; ++look) {
            const std::string now = ReadBytes(path);
            ASSERT_TRUE(WholeFile(now)) << "torn file of " << now.size() << " bytes";
        }
        for (std::size_t i = 0; i < games.size(); ++i) {
            int status = 0;
            ::waitpid(games[i], &status, 0);
            if (killOne && i == 0) {
                EXPECT_TRUE(WIFSIGNALED(status));
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
        }
        const std::string bytes = ReadBytes(path);
        ASSERT_TRUE(WholeFile(bytes));
        game::GameState check;
        check.ScoreLines = game::SplitTextLines(bytes);
        check.ScoreLevel = 2;
        LoadScoreTable(check);
        std::vector<std::string> expected;
        if (!killOne) expected.push_back(ScoreRecord("A" + std::to_string(round), 10 + round));
        expected.push_back(ScoreRecord("B" + std::to_string(round), 10 + round));
        // Whichever game saved first stands first.
        std::sort(check.ScoreTable.begin(), check.ScoreTable.end());
        EXPECT_EQ(check.ScoreTable, expected);
        check.ScoreLevel = 3;
        LoadScoreTable(check);
        EXPECT_EQ(check.ScoreTable, (std::vector<std::string>{ScoreRecord("Bob", 40), ScoreRecord("Cy", 41)}));
    }
    // No temporary file is left behind, not even by the killed saves.
    game::GameState last = StateWithNewResult(path, 1, 3);
    ASSERT_TRUE(SaveScoreFile(last, path).Saved);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == kScoreFileName || name == std::string(kScoreFileName) + ".lock") << name;
    }
}

TEST(SaveSafety, AFileThatCouldNotBeReadIsNeverWritten) {
    // Writing such a file would drop every record it holds, so it stays as it is for the whole
    // run, even once it could be read, while the results of the run are kept in memory.
    struct Case {
        std::string what;
        std::function<void(const std::string&)> make;
        std::string problem;
    };
    const std::string records = CrLf(SevenLines());
    const Case cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder, not a file"},
        {"a named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, "is a named pipe, not a file"},
        {"more lines than any score file",
         [](const std::string& p) { WriteBytes(p, "*\r\n" + std::string(kScoreLinesMax, '\r')); }, "lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        c.make(path);
        game::GameState state;
        state.ScoreLines = {"stale"};
        const game::TextFileReport report = ReadScoreFile(state, path);
        EXPECT_TRUE(report.Refused());
        EXPECT_NE(report.Problem.find(c.problem), std::string::npos) << report.Problem;
        EXPECT_TRUE(state.ScoreFileRefused);
        EXPECT_TRUE(state.ScoreLines.empty());
        EXPECT_NE(RefusedScoreFileMessage(kScoreFileName, report.Problem).find(kScoreFileName), std::string::npos);

        // It becomes a readable file during the run: it is still left alone.
        std::filesystem::remove_all(path);
        WriteBytes(path, records);
        state.LevelCount = 3;
        state.ScoreLevel = 2;
        LoadScoreTable(state);
        state.Steps = 30;
        RecordResult(state, "Dee");
        const SaveOutcome outcome = SaveScoreFile(state, path);
        EXPECT_FALSE(outcome.Saved);
        EXPECT_NE(outcome.Message.find(path), std::string::npos);
        EXPECT_EQ(ReadBytes(path), records);
        state.ScoreLevel = 1;
        LoadScoreTable(state);
        state.ScoreLevel = 2;
        LoadScoreTable(state);
        EXPECT_EQ(state.ScoreTable, std::vector<std::string>{ScoreRecord("Dee", 30)});
    }
}

TEST(SaveSafety, AFileThePlayerMayNotReadIsRefused) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    ::chmod(path.c_str(), 0200);
    const int status = RunAsOrdinaryUser({path}, [&] {
        game::GameState state;
        const game::TextFileReport report = ReadScoreFile(state, path);
        if (!report.Refused() || !state.ScoreFileRefused) return 1;
        if (report.Problem.find("Permission denied") == std::string::npos) return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(SaveSafety, MissingHeadersAreCreatedWithoutPaddingLines) {
    const std::string dee = ScoreRecord("Dee", 30);
    const std::string ann = ScoreRecord("Ann", 12);
    struct Case {
        std::string what;
        std::optional<std::vector<std::string>> file;  // nothing: no file at all
        std::uint8_t level;
        std::uint8_t levelCount;
        std::vector<std::string> saved;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, 3, 0, {"*Level 1", "*Level 2", "*Level 3", dee, "*End"}},
        {"missing file, every level of the level file",
         std::nullopt,
         2,
         4,
         {"*Level 1", "*Level 2", dee, "*Level 3", "*Level 4", "*End"}},
        {"empty file", std::vector<std::string>{}, 1, 1, {"*Level 1", dee, "*End"}},
        {"no header after the last section",
         std::vector<std::string>{"*a", ann, "*b", ann},
         2,
         2,
         {"*a", ann, "*b", dee, "*End"}},
        {"records of the last level stay when a later level is saved",
         std::vector<std::string>{"*a", ann},
         3,
         0,
         {"*a", ann, "*Level 2", "*Level 3", dee, "*End"}},
        {"lines without any header stay before the first",
         std::vector<std::string>{"junk"},
         1,
         0,
         {"junk", "*Level 1", dee, "*End"}},
        {"a well-formed file gets nothing", std::vector<std::string>{"*a", "*b", "*c"}, 1, 2, {"*a", dee, "*b", "*c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        if (c.file) {
            WriteBytes(path, CrLf(*c.file));
        }
        game::GameState state;
        ReadScoreFile(state, path);
        state.LevelCount = c.levelCount;
        state.ScoreLevel = c.level;
        state.ScoreTable = {dee};
        ASSERT_TRUE(SaveScoreFile(state, path).Saved);
        EXPECT_EQ(ReadBytes(path), CrLf(c.saved));
        EXPECT_EQ(state.ScoreLines, c.saved);
        LoadScoreTable(state);
        EXPECT_EQ(state.ScoreTable, std::vector<std::string>{dee});
    }
}

TEST(SaveSafety, EmptyLinesAreKeptAndNothingAfterThemIsDropped) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const std::vector<std::string> lines = {
        "", "*h1", ScoreRecord("Ann", 12), "", "*h2", "", ScoreRecord("Bob", 40), "*h3", ScoreRecord("Cy", 41), "*end"};
    WriteBytes(path, CrLf(lines));
    for (std::uint8_t level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        game::GameState state;
        ReadScoreFile(state, path);
        state.LevelCount = 3;
        state.ScoreLevel = level;
        LoadScoreTable(state);
        ASSERT_TRUE(SaveScoreFile(state, path).Saved);
        EXPECT_EQ(ReadBytes(path), CrLf(lines));
    }
    // A result recorded in level 1 leaves every later line in place.
    game::GameState state = StateWithNewResult(path, 1, 3);
    ASSERT_TRUE(SaveScoreFile(state, path).Saved);
    EXPECT_EQ(game::SplitTextLines(ReadBytes(path)),
              (std::vector<std::string>{"", "*h1", "", ScoreRecord("Ann", 12), ScoreRecord("Dee", 30), "*h2", "",
                                        ScoreRecord("Bob", 40), "*h3", ScoreRecord("Cy", 41), "*end"}));
}

TEST(SaveSafety, LongFilesAndSectionsAreHeldWhole) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    std::vector<std::string> lines;
    for (int level = 1; level <= 300; ++level) {
        lines.push_back(LevelHeaderText(level));
        const int records = level == 250 ? 400 : 6;
        for (int r = 0; r < records; ++r) {
            lines.push_back(ScoreRecord("P" + std::to_string(r), 10 + r));
        }
    }
    lines.emplace_back(kEndHeaderText);
    WriteBytes(path, CrLf(lines));

    game::GameState state;
    ReadScoreFile(state, path);
    EXPECT_EQ(state.ScoreLines, lines);
    state.LevelCount = 44;
    state.ScoreLevel = 250;
    LoadScoreTable(state);
    EXPECT_EQ(state.ScoreTable.size(), 400u);
    EXPECT_EQ(state.ScoreCount, 255);
    state.Steps = 5;
    RecordResult(state, "Dee");
    EXPECT_EQ(state.ScoreTable.size(), 400u);
    EXPECT_EQ(state.ScoreTable.front(), ScoreRecord("Dee", 5));
    ASSERT_TRUE(SaveScoreFile(state, path).Saved);

    std::vector<std::string> expected = lines;
    const auto header = std::find(expected.begin(), expected.end(), LevelHeaderText(250));
    expected.erase(header + 400);  // the worst record of level 250 made room
    expected.insert(header + 1, ScoreRecord("Dee", 5));
    EXPECT_EQ(game::SplitTextLines(ReadBytes(path)), expected);
}

TEST(SaveSafety, EntriesThatWouldBreakTheFileAreNeutralised) {
    // Entries that did not pass through RecordResult still cannot open a section, split a line
    // or end the file early.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    game::GameState state;
    ReadScoreFile(state, path);
    state.LevelCount = 3;
    state.ScoreLevel = 2;
    state.ScoreTable = {"*Evil         1", "A\rB\r\nC       2", std::string("Z\x1a") + "         3"};
    ASSERT_TRUE(SaveScoreFile(state, path).Saved);
    const std::vector<std::string> saved = game::SplitTextLines(ReadBytes(path));
    EXPECT_EQ(saved.size(), SevenLines().size() + 3);
    EXPECT_EQ(Headers(saved), 4u);
    state.ScoreLevel = 2;
    LoadScoreTable(state);
    EXPECT_EQ(state.ScoreTable, (std::vector<std::string>{" Evil         1", "A B  C       2", "Z          3"}));
    state.ScoreLevel = 3;
    LoadScoreTable(state);
    EXPECT_EQ(state.ScoreTable, (std::vector<std::string>{ScoreRecord("Bob", 40), ScoreRecord("Cy", 41)}));
}

TEST(SaveSafety, CorruptAndOversizedFilesDoNotBreakReadingOrSaving) {
    std::mt19937 random(2026);
    std::string binary(1 << 16, '\0');
    for (char& ch : binary) {
        ch = static_cast<char>(random() & 0xff);
    }
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) {
        manyLines += (i % 7 == 0 ? "*h" : "line ") + std::to_string(i) + "\r\n";
    }
    struct Case {
        std::string what;
        std::string bytes;
    };
    const Case cases[] = {
        {"one very long line", std::string(1 << 20, 'x')},
        {"very long lines", CrLf({"*" + std::string(1 << 20, 'h'), std::string(1 << 20, 'r'), "*"})},
        {"binary bytes", binary},
        {"zero bytes inside lines", CrLf({std::string("*a\0b", 4), std::string("An\0n         12", 15), "*"})},
        {"line feeds only", "*a\nAnn          12\n*b\n"},
        {"100000 lines", manyLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        WriteBytes(path, c.bytes);
        game::GameState state;
        ReadScoreFile(state, path);
        const std::vector<std::string> read = state.ScoreLines;
        for (const std::string& line : read) {
            ASSERT_LE(line.size(), kScoreLineCapacity);
        }
        state.LevelCount = 44;
        for (std::uint8_t level : {std::uint8_t{1}, std::uint8_t{3}, std::uint8_t{44}}) {
            state.ScoreLevel = level;
            LoadScoreTable(state);
            // Added without the merge, which may rightly drop a worse entry or reorder them.
            state.ScoreTable.push_back(ScoreRecord("Dee", 77));
            const SaveOutcome outcome = SaveScoreFile(state, path);
            ASSERT_TRUE(outcome.Saved) << outcome.Message;
            EXPECT_EQ(state.ScoreLines, game::SplitTextLines(ReadBytes(path)));
            EXPECT_GE(Headers(state.ScoreLines), 45u);
            LoadScoreTable(state);
            EXPECT_NE(std::find(state.ScoreTable.begin(), state.ScoreTable.end(), ScoreRecord("Dee", 77)),
                      state.ScoreTable.end());
        }
        // Every line that was read is still in the file, in order.
        std::size_t found = 0;
        for (const std::string& line : state.ScoreLines) {
            if (found < read.size() && line == read[found]) {
                ++found;
            }
        }
        EXPECT_EQ(found, read.size());
    }
}

TEST(SaveSafety, ALinkToTheFileStaysALink) {
    ScratchDir dir("scores");
    const std::string real = dir.File("real.txt");
    const std::string link = dir.File(kScoreFileName);
    WriteBytes(real, CrLf(SevenLines()));
    std::filesystem::create_symlink(real, link);
    game::GameState state = StateWithNewResult(link, 2, 3);
    ASSERT_TRUE(SaveScoreFile(state, link).Saved);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(game::SplitTextLines(ReadBytes(real))[3], ScoreRecord("Dee", 30));
}

}  // namespace
}  // namespace velmor::scores
