// Saving that never loses results: every line-end form, kills at every step of a save, failed
// writes, the shared set-up, a busy lock, links, missing headers, empty lines, long and corrupt
// files, and entries that could break the file's structure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <tuple>

#include "game/text_lines.h"
#include "scores/record.h"
#include "scores/score_file.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::CrLf;
using velmor::testing::FaultyCalls;
using velmor::testing::InstalledCalls;
using velmor::testing::kNobody;
using velmor::testing::ReadBytes;
using velmor::testing::RunAsOrdinaryUser;
using velmor::testing::RunAtOnce;
using velmor::testing::RunInChild;
using velmor::testing::ScratchDir;
using velmor::testing::WriteBytes;

// A state holding a file's lines and the table of one level with a new record merged in.
game::GameState StateWithNewResult(const std::string& path, std::uint8_t level, std::uint8_t levelCount,
                                   const std::string& name = "Dee", std::int32_t steps = 30) {
    game::GameState state;
    ReadScoreFile(state, path);
    state.LevelCount = levelCount;
    state.ScoreLevel = level;
    LoadScoreTable(state);
    state.Steps = steps;
    RecordResult(state, name);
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

// The two ways a save writes: a new file renamed over the old one, and, where no temporary file
// can be made, the journal and the rewrite in place.
struct Way {
    const char* name;
    int noTempFile;
};
const Way kWays[] = {{"by rename", 0}, {"through the journal", ENOSPC}};

TEST(SaveSafety, AKillAtEveryStepOfASaveLeavesTheOldOrTheNewFileAndTheResultReachesItLater) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        for (int step = 1;; ++step) {
            SCOPED_TRACE("killed before step " + std::to_string(step));
            ScratchDir dir("scores");
            const std::string path = dir.File(kScoreFileName);
            WriteBytes(path, CrLf(SevenLines()));
            FaultyCalls calls;
            const InstalledCalls installed(calls);
            const int status = RunInChild([&] {
                game::GameState state = StateWithNewResult(path, 2, 3);
                // The steps are counted from the save on; the read before it takes some too.
                calls.Steps = 0;
                calls.KillAtStep = step;
                calls.NoTempFile = way.noTempFile;
                return SaveScoreFile(state, path).Saved ? 0 : 1;
            });
            // The next start finds the old file or the new one.
            game::GameState next;
            ASSERT_FALSE(ReadScoreFile(next, path).Refused());
            EXPECT_TRUE(next.ScoreLines == SevenLines() || next.ScoreLines == SevenLinesWithDee());
            if (status == 0) {
                EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
                break;
            }
            ASSERT_EQ(status, 128 + SIGKILL);
            // Played again, the result reaches the file, once, and the file is plain CR LF text.
            game::GameState again = StateWithNewResult(path, 2, 3);
            ASSERT_TRUE(SaveScoreFile(again, path).Saved);
            const std::string bytes = ReadBytes(path);
            EXPECT_TRUE(bytes == CrLf(SevenLinesWithDee()) ||
                        bytes ==
                            CrLf({"*h1", ScoreRecord("Ann", 12), "*h2", ScoreRecord("Dee", 30), ScoreRecord("Dee", 30),
                                  "*h3", ScoreRecord("Bob", 40), ScoreRecord("Cy", 41), "*end"}))
                << bytes;
            ASSERT_LT(step, 100) << "the save never ends";
        }
    }
}

TEST(SaveSafety, AFullDiskAtAnyPointKeepsTheResultAndTheOldFile) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        for (std::uint64_t room = 0;; ++room) {
            SCOPED_TRACE(std::to_string(room) + " bytes of room");
            ScratchDir dir("scores");
            const std::string path = dir.File(kScoreFileName);
            WriteBytes(path, CrLf(SevenLines()));
            game::GameState state = StateWithNewResult(path, 2, 3);
            FaultyCalls calls;
            calls.DiskRoom = room;
            calls.NoTempFile = way.noTempFile;
            const InstalledCalls installed(calls);
            const SaveOutcome outcome = SaveScoreFile(state, path);
            calls.Heal();
            EXPECT_EQ(state.ScoreLines, SevenLinesWithDee());
            if (outcome.Saved) {
                EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
                break;
            }
            EXPECT_NE(outcome.Message.find("No space left on device"), std::string::npos) << outcome.Message;
            EXPECT_EQ(ReadBytes(path), CrLf(SevenLines()));
            EXPECT_EQ(state.UnsavedResults.size(), 1u);
            // Once there is room again, the kept result reaches the file.
            ASSERT_TRUE(SaveScoreFile(state, path).Saved);
            EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
            ASSERT_LT(room, 10000u) << "the save never ends";
        }
    }
}

TEST(SaveSafety, ALockHeldByAnotherProcessKeepsTheResultsAndSaysSoOnce) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    game::GameState state = StateWithNewResult(path, 2, 3);
    const int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    SaveFailureNotice notice;
    for (const auto patience : {std::chrono::milliseconds(0), std::chrono::milliseconds(20)}) {
        const SaveOutcome outcome = SaveScoreFile(state, path, patience);
        EXPECT_FALSE(outcome.Saved);
        EXPECT_TRUE(outcome.Busy);
        EXPECT_NE(outcome.Message.find(path), std::string::npos) << outcome.Message;
        EXPECT_NE(outcome.Message.find("tries again"), std::string::npos) << outcome.Message;
        EXPECT_EQ(notice.Take(outcome).has_value(), patience.count() == 0);
    }
    EXPECT_EQ(ReadBytes(path), CrLf(SevenLines()));
    EXPECT_EQ(state.ScoreLines, SevenLinesWithDee());

    // A failure of another kind is still told once.
    ::chmod(path.c_str(), 0444);
    ::close(lock);
    EXPECT_TRUE(notice.Take(SaveScoreFile(state, path)).has_value());
    ::chmod(path.c_str(), 0644);

    // Once the lock is free, the next save stores the result.
    EXPECT_TRUE(SaveScoreFile(state, path).Saved);
    EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
    EXPECT_TRUE(state.UnsavedResults.empty());
}

TEST(SaveSafety, ASaveThatALockOutsideTheFileKeptOutKeepsTheResultsAndSaysSoOnce) {
    // A browser's pages share a lock of their own instead of the file beside the scores.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    game::GameState state = StateWithNewResult(path, 2, 3);

    SaveFailureNotice notice;
    const SaveOutcome outcome = LockedOutSave(state, path);
    EXPECT_FALSE(outcome.Saved);
    EXPECT_TRUE(outcome.Busy);
    EXPECT_NE(outcome.Message.find(path), std::string::npos) << outcome.Message;
    EXPECT_NE(outcome.Message.find("tries again"), std::string::npos) << outcome.Message;
    EXPECT_TRUE(notice.Take(outcome).has_value());
    EXPECT_FALSE(notice.Take(LockedOutSave(state, path)).has_value());
    EXPECT_EQ(ReadBytes(path), CrLf(SevenLines()));
    EXPECT_EQ(state.ScoreLines, SevenLinesWithDee());

    // The next save that gets the lock stores the result.
    EXPECT_TRUE(SaveScoreFile(state, path).Saved);
    EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
    EXPECT_TRUE(state.UnsavedResults.empty());
}

TEST(SaveSafety, ALinkAnotherUserPlantedIsRefusedByNameAndTheResultsStayInMemory) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users can only be made by the superuser";
    ScratchDir dir("scores");
    ScratchDir home("scores");
    const std::string notes = home.File("notes.txt");
    WriteBytes(notes, "my private notes\r\n");
    ::chmod(notes.c_str(), 0600);
    const std::string path = dir.File(kScoreFileName);
    std::filesystem::create_symlink(notes, path);
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);

    game::GameState state;
    const game::TextFileReport report = ReadScoreFile(state, path);
    EXPECT_TRUE(report.Refused());
    EXPECT_NE(RefusedScoreFileMessage(path, report.Problem).find(path), std::string::npos);
    EXPECT_NE(report.Problem.find("link made by another user"), std::string::npos) << report.Problem;
    state.LevelCount = 3;
    state.ScoreLevel = 2;
    LoadScoreTable(state);
    state.Steps = 30;
    RecordResult(state, "Dee");
    EXPECT_FALSE(SaveScoreFile(state, path).Saved);

    // Planted during the game, after a good start: the save refuses it with a message that
    // names the file.
    game::GameState other;
    std::filesystem::remove(path);
    WriteBytes(path, CrLf(SevenLines()));
    other = StateWithNewResult(path, 2, 3);
    std::filesystem::remove(path);
    std::filesystem::create_symlink(notes, path);
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
    const SaveOutcome outcome = SaveScoreFile(other, path);
    EXPECT_FALSE(outcome.Saved);
    EXPECT_NE(outcome.Message.find(path), std::string::npos) << outcome.Message;
    EXPECT_NE(outcome.Message.find("link made by another user"), std::string::npos) << outcome.Message;
    EXPECT_EQ(other.ScoreLines, SevenLinesWithDee());
    EXPECT_EQ(ReadBytes(notes), "my private notes\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

TEST(SaveSafety, ThePlayersOwnLinkToTheFileStaysALink) {
    ScratchDir dir("scores");
    const std::string real = dir.File("real.txt");
    const std::string link = dir.File(kScoreFileName);
    WriteBytes(real, CrLf(SevenLines()));
    std::filesystem::create_symlink(real, link);
    game::GameState state = StateWithNewResult(link, 2, 3);
    ASSERT_TRUE(SaveScoreFile(state, link).Saved);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), CrLf(SevenLinesWithDee()));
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

TEST(SaveSafety, AWritableFileInAFolderThePlayerCannotWriteIsRewrittenInPlaceThroughAJournal) {
    // The usual set-up of a shared high-score file: the file may be written, its folder not. No
    // lock file can be made there either, so the file itself is locked.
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
    EXPECT_EQ(ReadBytes(path), CrLf(SevenLinesWithDee()));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(SaveSafety, AFileWithAnotherNameInAFolderThePlayerCannotWriteIsNotRewritten) {
    // Writing in place would change the other name's file too: the results stay in memory.
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, CrLf(SevenLines()));
    ::chmod(path.c_str(), 0666);
    ASSERT_EQ(::link(path.c_str(), dir.File("second name").c_str()), 0);
    ::chmod(dir.Path().c_str(), 0755);
    const int status = RunAsOrdinaryUser({}, [&] {
        game::GameState state = StateWithNewResult(path, 2, 3);
        const SaveOutcome outcome = SaveScoreFile(state, path);
        if (outcome.Saved) return 1;
        if (outcome.Message.find("hard links") == std::string::npos) return 2;
        if (state.ScoreLines != SevenLinesWithDee()) return 3;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), CrLf(SevenLines()));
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

TEST(SaveSafety, GamesThatAllFindNoFileMakeItAtOnceAndLoseNoRecord) {
    // Four games started where no score file is yet win level 1 at the same moment: each would
    // make the file, the first one does, and the others merge their results into it.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchDir dir("scores");
        const std::string path = dir.File(kScoreFileName);
        const std::vector<int> codes = RunAtOnce(4, [&](int game, const std::function<void()>& start) {
            game::GameState state = StateWithNewResult(path, 1, 2, "P" + std::to_string(game), 10 + game);
            FaultyCalls calls;
            calls.WriteDelay = std::chrono::microseconds(300);
            const InstalledCalls installed(calls);
            start();
            return SaveScoreFile(state, path, std::chrono::seconds(20)).Saved ? 0 : 1;
        });
        EXPECT_EQ(codes, std::vector<int>(4, 0));
        game::GameState now;
        ASSERT_FALSE(ReadScoreFile(now, path).Refused());
        now.ScoreLevel = 1;
        LoadScoreTable(now);
        EXPECT_EQ(now.ScoreTable, (std::vector<std::string>{ScoreRecord("P0", 10), ScoreRecord("P1", 11),
                                                            ScoreRecord("P2", 12), ScoreRecord("P3", 13)}));
        // Nothing but the file is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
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

TEST(SaveSafety, AFailedSaveThatReachedTheFileNeverDropsAnotherGamesRecordLater) {
    // Game A merged game B's record into its lines and then failed, at some step, to finish the
    // save; the file may hold the merged lines all the same (a journal that was whole before a
    // later call failed). Whatever the step, the save that follows keeps both records.
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        for (int step = 1;; ++step) {
            SCOPED_TRACE("every call fails from step " + std::to_string(step));
            ScratchDir dir("scores");
            const std::string path = dir.File(kScoreFileName);
            WriteBytes(path, CrLf(SevenLines()));
            game::GameState a = StateWithNewResult(path, 2, 3);  // Dee, 30 moves, in level 2
            game::GameState b = StateWithNewResult(path, 2, 3, "Eve", 25);
            ASSERT_TRUE(SaveScoreFile(b, path).Saved);

            FaultyCalls calls;
            calls.StopAtStep = step;
            calls.NoTempFile = way.noTempFile;
            const InstalledCalls installed(calls);
            const bool saved = SaveScoreFile(a, path).Saved;
            calls.Heal();
            if (!saved) {
                ASSERT_TRUE(SaveScoreFile(a, path).Saved);
            }
            const std::vector<std::string> both = {"*h1",
                                                   ScoreRecord("Ann", 12),
                                                   "*h2",
                                                   ScoreRecord("Eve", 25),
                                                   ScoreRecord("Dee", 30),
                                                   "*h3",
                                                   ScoreRecord("Bob", 40),
                                                   ScoreRecord("Cy", 41),
                                                   "*end"};
            // The file as the next start reads it (a whole journal counts as what it holds).
            game::GameState next;
            ASSERT_FALSE(ReadScoreFile(next, path).Refused());
            EXPECT_EQ(next.ScoreLines, both);
            EXPECT_EQ(a.ScoreTable, (std::vector<std::string>{ScoreRecord("Eve", 25), ScoreRecord("Dee", 30)}));
            if (saved) break;
            ASSERT_LT(step, 100) << "the save never ends";
        }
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

TEST(SaveSafety, WhatStandsAfterACtrlZInsideTheFileIsKeptBehindTheMarkOnEverySave) {
    // The mark ends the file for reading, so the lines after it are not the game's; but a save
    // must not drop them: they stay behind the mark byte for byte, by rename and in place alike.
    const std::string ann = ScoreRecord("Ann", 12);
    struct Case {
        const char* what;
        std::string before;  // the file up to the mark, as it is read
        std::string after;   // the mark and everything after it
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"before a header", CrLf({"*h1", ann}), "\x1A*h2\r\n" + ScoreRecord("Bob", 40) + "\r\n*end\r\n", {"*h1", ann}},
        {"alone on a line", CrLf({"*h1", ann}), "\x1A\r\n*h2\r\n*end\r\n", {"*h1", ann}},
        {"inside a record", CrLf({"*h1"}) + "Ann     ", "\x1A  12\r\n*h2\r\n*end\r\n", {"*h1", "Ann     "}},
        {"at the very end", CrLf({"*h1", ann, "*h2", "*end"}), "\x1A", {"*h1", ann, "*h2", "*end"}},
    };
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", the mark " + c.what);
            ScratchDir dir("scores");
            const std::string path = dir.File(kScoreFileName);
            WriteBytes(path, c.before + c.after);
            game::GameState state = StateWithNewResult(path, 1, 2, "Dee", 30);
            EXPECT_EQ(game::SplitTextLines(c.before + c.after), c.read);
            FaultyCalls calls;
            calls.NoTempFile = way.noTempFile;
            {
                const InstalledCalls installed(calls);
                ASSERT_TRUE(SaveScoreFile(state, path).Saved);
            }
            const std::string bytes = ReadBytes(path);
            EXPECT_EQ(bytes, CrLf(state.ScoreLines) + c.after);
            // The new result is read back, and a save without a change leaves the file as it is.
            game::GameState next;
            ASSERT_FALSE(ReadScoreFile(next, path).Refused());
            EXPECT_EQ(next.ScoreLines, state.ScoreLines);
            next.LevelCount = 2;
            next.ScoreLevel = 1;
            LoadScoreTable(next);
            EXPECT_NE(std::find(next.ScoreTable.begin(), next.ScoreTable.end(), ScoreRecord("Dee", 30)),
                      next.ScoreTable.end());
            ASSERT_TRUE(SaveScoreFile(next, path).Saved);
            EXPECT_EQ(ReadBytes(path), bytes);
        }
    }
}

TEST(SaveSafety, AFileWithMoreBehindACtrlZThanASaveKeepsIsRefusedByNameAndLeftAlone) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    const std::string bytes = CrLf({"*h1", "*end"}) + "\x1A" + std::string(17u << 20, 'x');
    WriteBytes(path, bytes);
    game::GameState first;
    const game::TextFileReport report = ReadScoreFile(first, path);
    ASSERT_TRUE(report.Refused());
    EXPECT_NE(report.Problem.find("after a Ctrl-Z character"), std::string::npos) << report.Problem;
    game::GameState state = StateWithNewResult(path, 1, 1, "Dee", 5);
    const SaveOutcome outcome = SaveScoreFile(state, path);
    EXPECT_FALSE(outcome.Saved);
    EXPECT_NE(outcome.Message.find(path), std::string::npos) << outcome.Message;
    EXPECT_EQ(ReadBytes(path), bytes);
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

}  // namespace
}  // namespace velmor::scores
