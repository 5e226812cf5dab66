// The crash-safe replace of a file: kills, failures and a full disk at every step of both ways of
// writing, the journal and its completion, the lock, two processes at once, links and hard links.
#include "scores/safe_replace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::FaultyCalls;
using velmor::testing::InstalledCalls;
using velmor::testing::kNobody;
using velmor::testing::ReadBytes;
using velmor::testing::RunAsOrdinaryUser;
using velmor::testing::RunInChild;
using velmor::testing::ScratchDir;
using velmor::testing::WriteBytes;

// The contents' readers stop at Ctrl-Z, as the high-score file's do.
const ReplaceOptions kOptions{std::string(1, '\x1A'), std::chrono::milliseconds(200)};

// Takes the contents whole, up to the end-of-text mark, as the file's readers do.
class StringSink : public ContentSink {
public:
    // Drops what an earlier delivery left, so that contents given again from the start are not
    // appended to the first ones.
    void Begin() override { text.clear(); }
    bool Piece(std::string_view bytes) override {
        const std::size_t mark = bytes.find('\x1A');
        // Without a mark the position is npos and the whole piece is taken; otherwise only the
        // bytes before the mark are.
        text.append(bytes.substr(0, mark));
        // False asks the reader to stop, since everything after the mark is not part of the text.
        return mark == std::string_view::npos;
    }
    std::string text;
};

// The contents as a reader of the file takes them now.
std::string Contents(const std::string& path) {
    StringSink sink;
    // This is more than a look: when the lock is free and the file may be written, the read also
    // completes a whole journal. Tests that need the raw state use ReadBytes or
    // ContentsWithoutCompleting.
    const game::TextFileReport report = ReadReplacedFile(path, kOptions, sink);
    EXPECT_FALSE(report.Refused()) << report.Problem;
    return sink.text;
}

// The contents as a reader takes them while another process holds the lock, so that a journal
// is read but not completed.
std::string ContentsWithoutCompleting(const std::string& path) {
    const int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(lock, LOCK_EX), 0);
    ReplaceOptions impatient = kOptions;
    impatient.LockPatience = std::chrono::milliseconds(0);
    StringSink sink;
    ReadReplacedFile(path, impatient, sink);
    ::close(lock);
    return sink.text;
}

// One whole replace, as a save makes it: begin, read what is there, write the new contents.
ReplaceReport Replace(const std::string& path, const std::string& text, const ReplaceOptions& options = kOptions) {
    SafeReplace replace(path, options);
    ReplaceReport report = replace.Begin();
    // Nothing may be read or written unless Begin succeeded. A busy lock is passed on as it is, so
    // that callers can tell it from a failure.
    if (!report.Done()) return report;
    StringSink sink;
    // A refused read ends the replace before anything is written, and its reason becomes the
    // reason of the failure.
    if (const game::TextFileReport read = replace.Read(sink); read.Refused()) {
        return ReplaceReport{ReplaceReport::Status::Failed, read.Problem};
    }
    StringSource source(text);
    return replace.Write(source);
}

// Replaces through the journal but stops just after the journal is whole and on disk, before
// the copy over the start: the state a crash there leaves.
void LeaveAWholeJournal(const std::string& path, const std::string& before, const std::string& after) {
    // The step that finishes the journal is not fixed here but found by trying: stop before step
    // 1, then 2 and so on. The first stop after which a reader sees the new contents is the moment
    // wanted, before the copy has begun.
    for (int step = 1; step < 100; ++step) {
        // Every try starts from the old contents again, because the one before may have left part
        // of a journal.
        WriteBytes(path, before);
        FaultyCalls calls;
        calls.NoTempFile = EACCES;
        calls.StopAtStep = step;
        {
            // The faulty calls are removed at the end of this block, so the check after it reads
            // through working ones.
            const InstalledCalls installed(calls);
            Replace(path, after);
        }
        if (ContentsWithoutCompleting(path) == after) return;
    }
    ADD_FAILURE() << "the journal never became whole";
}

// The names in a folder besides the ones given.
std::vector<std::string> OtherNames(const ScratchDir& dir, const std::vector<std::string>& expected) {
    // Folders are listed in no particular order, so callers should expect at most one name here or
    // sort the result.
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

std::string Lines(const std::string& tag, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += tag + " line " + std::to_string(i) + "\r\n";
    return text;
}

// The two ways of writing: a new file renamed over the old one, and, where no temporary file can
// be made, the journal and the rewrite in place.
struct Way {
    const char* name;
    // The error that making a temporary file gives; 0 lets it succeed.
    int noTempFile;
};
const Way kWays[] = {{"by rename", 0}, {"through the journal", EACCES}};

// Old and new contents of both orders of length, so that the journal's copy both grows and cuts
// the file.
struct Change {
    std::string before;
    std::string after;
};
// The first change grows the file from 36 to 84 bytes, the second cuts it from 84 to 24.
const Change kChanges[] = {
    {Lines("old", 3), Lines("new", 7)},
    {Lines("old", 7), Lines("new", 2)},
};

TEST(SafeReplace, AKillAtEveryStepLeavesTheOldOrTheNewContentsAndTheNextReplaceCleansUp) {
    for (const Way& way : kWays) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(change.before.size()) + " to " +
                         std::to_string(change.after.size()) + " bytes");
            bool sawNew = false;
            bool sawOld = false;
            for (int step = 1;; ++step) {
                SCOPED_TRACE("killed before step " + std::to_string(step));
                ScratchDir dir("replace");
                const std::string path = dir.File("FILE.TXT");
                WriteBytes(path, change.before);
                FaultyCalls calls;
                const InstalledCalls installed(calls);
                const int status = RunInChild([&] {
                    calls.KillAtStep = step;
                    calls.NoTempFile = way.noTempFile;
                    return Replace(path, change.after).Done() ? 0 : 1;
                });
                const std::string now = Contents(path);
                EXPECT_TRUE(now == change.before || now == change.after) << "contents of " << now.size() << " bytes";
                sawNew = sawNew || now == change.after;
                sawOld = sawOld || now == change.before;
                if (status == 0) {
                    // Every step was taken: the replace is complete and nothing else is left.
                    EXPECT_EQ(ReadBytes(path), change.after);
                    EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{});
                    break;
                }
                ASSERT_EQ(status, 128 + SIGKILL);
                // The read above completed a journal that was whole; the next replace leaves the
                // file holding exactly its contents, whatever the kill left behind.
                EXPECT_EQ(ReadBytes(path).substr(0, now.size()), now);
                const std::string next = Lines("next", 4);
                ASSERT_TRUE(Replace(path, next).Done());
                EXPECT_EQ(ReadBytes(path), next);
                EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{});
                ASSERT_LT(step, 100) << "the replace never ends";
            }
            EXPECT_TRUE(sawOld && sawNew);
        }
    }
}

TEST(SafeReplace, AFailureAtEveryStepLeavesTheOldContentsUnlessTheReplaceIsDone) {
    for (const Way& way : kWays) {
        for (const Change& change : kChanges) {
            for (const int error : {EIO, ENOSPC}) {
                SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(change.after.size()) + " bytes, error " +
                             std::to_string(error));
                for (int step = 1;; ++step) {
                    SCOPED_TRACE("step " + std::to_string(step) + " fails");
                    ScratchDir dir("replace");
                    const std::string path = dir.File("FILE.TXT");
                    WriteBytes(path, change.before);
                    FaultyCalls calls;
                    calls.FailAtStep = step;
                    calls.FailError = error;
                    calls.NoTempFile = way.noTempFile;
                    const InstalledCalls installed(calls);
                    const ReplaceReport report = Replace(path, change.after);
                    const int steps = calls.Steps;
                    calls.Heal();
                    EXPECT_EQ(Contents(path), report.Done() ? change.after : change.before) << report.Problem;
                    if (!report.Done()) {
                        EXPECT_NE(report.Problem.find(std::strerror(error)), std::string::npos) << report.Problem;
                    }
                    // Without the fault the next replace goes through and leaves nothing behind.
                    ASSERT_TRUE(Replace(path, change.after).Done());
                    EXPECT_EQ(ReadBytes(path), change.after);
                    EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{});
                    if (steps < step) break;  // the fault came after the last step
                }
            }
        }
    }
}

TEST(SafeReplace, AFullDiskAtAnyPointLeavesTheOldContentsAndGivesTheSpaceBack) {
    for (const Way& way : kWays) {
        for (const Change& change : kChanges) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(change.after.size()) + " bytes");
            for (std::uint64_t room = 0;; ++room) {
                SCOPED_TRACE(std::to_string(room) + " bytes of room");
                ScratchDir dir("replace");
                const std::string path = dir.File("FILE.TXT");
                WriteBytes(path, change.before);
                FaultyCalls calls;
                calls.DiskRoom = room;
                calls.NoTempFile = way.noTempFile;
                const InstalledCalls installed(calls);
                const ReplaceReport report = Replace(path, change.after);
                calls.Heal();
                if (report.Done()) {
                    EXPECT_EQ(ReadBytes(path), change.after);
                    break;
                }
                EXPECT_NE(report.Problem.find("No space left on device"), std::string::npos) << report.Problem;
                // Not a byte of a failed replace stays behind, in the file or beside it.
                EXPECT_EQ(ReadBytes(path), change.before);
                EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{});
                ASSERT_LT(room, 10000u) << "the replace never ends";
            }
        }
    }
}

TEST(SafeReplace, WhenNoTemporaryFileCanBeMadeTheFileIsRewrittenInPlace) {
    // Forbidden folder, no descriptors left, full disk and used-up quota: each of them must lead
    // to the rewrite, not to a failure.
    for (const int error : {EACCES, EMFILE, ENOSPC, EDQUOT}) {
        SCOPED_TRACE(std::strerror(error));
        ScratchDir dir("replace");
        const std::string path = dir.File("FILE.TXT");
        WriteBytes(path, Lines("old", 3));
        ::chmod(path.c_str(), 0640);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        FaultyCalls calls;
        calls.NoTempFile = error;
        {
            const InstalledCalls installed(calls);
            const ReplaceReport report = Replace(path, Lines("new", 5));
            EXPECT_TRUE(report.Done()) << report.Problem;
        }
        EXPECT_EQ(ReadBytes(path), Lines("new", 5));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // The same inode proves that the file itself was rewritten; a rename would have put a new
        // one in its place.
        EXPECT_EQ(after.st_ino, before.st_ino);
        // The mask drops the file type from st_mode and leaves the permission bits.
        EXPECT_EQ(after.st_mode & 07777, 0640u);
    }
}

TEST(SafeReplace, AJournalIsReadBeforeItIsCompletedAndCompletedByWhoeverMayWrite) {
    // A replace through the journal stopped after the journal was whole, before the copy: the
    // file's start is still the old contents, but it reads as the new ones.
    ScratchDir dir("replace");
    ::chmod(dir.Path().c_str(), 0755);
    const std::string path = dir.File("FILE.TXT");
    const std::string before = Lines("old", 3);
    const std::string after = Lines("new", 6);
    LeaveAWholeJournal(path, before, after);
    ::chmod(path.c_str(), 0644);
    // The raw bytes, taken without completing the journal, to compare with after the first reader.
    const std::string pending = ReadBytes(path);
    // The end-of-text mark stands right behind the old contents, so a reader that knows nothing of
    // journals still stops there and gets the old text.
    EXPECT_EQ(pending.substr(0, before.size() + 1), before + '\x1A');

    // A reader that may not write the file takes the journal's contents and leaves it.
    const int status = RunAsOrdinaryUser({}, [&] {
        // The folder is open to all and the file has mode 0644, so a user other than the owner can
        // read the file but not write it.
        StringSink sink;
        ReadReplacedFile(path, kOptions, sink);
        return sink.text == after ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(path), pending);

    // The first reader that may write completes it.
    EXPECT_EQ(Contents(path), after);
    EXPECT_EQ(ReadBytes(path), after);
}

TEST(SafeReplace, AJournalThatIsNotWholeIsIgnored) {
    // Cut anywhere, or with a byte of the contents changed, the journal does not count.
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    const std::string before = Lines("old", 2);
    const std::string after = Lines("new", 4);
    LeaveAWholeJournal(path, before, after);
    const std::string whole = ReadBytes(path);
    // The first cut leaves just the old contents, the last one lacks only the final byte of the
    // journal.
    for (std::size_t cut = before.size(); cut < whole.size(); ++cut) {
        WriteBytes(path, whole.substr(0, cut));
        EXPECT_EQ(ContentsWithoutCompleting(path), before) << "cut at " << cut;
    }
    // The new contents stand in the journal as plain text, so searching for them gives the place
    // to damage.
    const std::size_t journal = whole.rfind(after);
    ASSERT_NE(journal, std::string::npos);
    std::string changed = whole;
    changed[journal + 3] ^= 1;
    WriteBytes(path, changed);
    // Asked twice: here while the lock is held, and then with the lock free, when a reader could
    // also wrongly complete the journal.
    EXPECT_EQ(ContentsWithoutCompleting(path), before);
    EXPECT_EQ(Contents(path), before);
}

TEST(SafeReplace, ALockHeldElsewhereMakesTheReplaceBusyAndChangesNothing) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, Lines("old", 2));
    const int lock = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    for (const int patience : {0, 30}) {
        ReplaceOptions options = kOptions;
        options.LockPatience = std::chrono::milliseconds(patience);
        const ReplaceReport report = Replace(path, Lines("new", 2), options);
        EXPECT_TRUE(report.Busy()) << "patience " << patience;
    }
    EXPECT_EQ(ReadBytes(path), Lines("old", 2));
    // Reading goes on without the lock once its patience is over.
    EXPECT_EQ(Contents(path), Lines("old", 2));
    ::close(lock);
    EXPECT_TRUE(Replace(path, Lines("new", 2)).Done());
    EXPECT_EQ(ReadBytes(path), Lines("new", 2));
}

TEST(SafeReplace, ALockReleasedWithinThePatienceIsTaken) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, Lines("old", 2));
    const int lock = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::thread release([lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::close(lock);
    });
    ReplaceOptions options = kOptions;
    options.LockPatience = std::chrono::seconds(10);
    const ReplaceReport report = Replace(path, Lines("new", 2), options);
    release.join();
    EXPECT_TRUE(report.Done()) << report.Problem;
    EXPECT_EQ(ReadBytes(path), Lines("new", 2));
}

TEST(SafeReplace, KillAtAnyMomentOfRepeatedReplacesLeavesOneOfTheContents) {
    // A child replaces the file with two contents in turn, over and over, and is killed at
    // whatever point it has reached; the file must read as one of them every time.
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        ScratchDir dir("replace");
        const std::string path = dir.File("FILE.TXT");
        // Thousands of lines make each replace long enough for a kill to land in the middle of it.
        // The three texts differ in tag and length, so a mixture matches none of them.
        const std::string original = Lines("original", 20000);
        const std::string a = Lines("a", 20001);
        const std::string b = Lines("b", 19999);
        // Written once for all the rounds, so every child also has to cope with what the killed
        // one before it left.
        WriteBytes(path, original);
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const pid_t pid = ::fork();
            if (pid == 0) {
                FaultyCalls calls;
                calls.NoTempFile = way.noTempFile;
                const InstalledCalls installed(calls);
                // Never ends by itself: only the kill below stops the child, which therefore never
                // returns into the test.
                for (int i = 0;; ++i) Replace(path, i % 2 == 0 ? a : b);
            }
            // Waits of 15, 38, 61, 84, 107 and 130 ms spread the kills over different points of
            // the work.
            std::this_thread::sleep_for(std::chrono::milliseconds(15 + 23 * round));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            const std::string now = Contents(path);
            // The original still counts, since a child may be killed before its first replace is
            // done.
            EXPECT_TRUE(now == original || now == a || now == b) << "contents of " << now.size() << " bytes";
        }
    }
}

TEST(SafeReplace, TwoProcessesChangingTheFileAtOnceKeepBothChangesAndNeverTearIt) {
    // Each process adds a line of its own to what the file holds, as two games add their results
    // to the high scores; the first is killed half way through in every fourth round. A reader
    // that looks the whole time always finds whole contents.
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        ScratchDir dir("replace");
        const std::string path = dir.File("FILE.TXT");
        const std::string head = "head\r\n";
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            WriteBytes(path, head);
            const bool killOne = round % 4 == 3;
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            std::vector<pid_t> writers;
            for (const char* name : {"A", "B"}) {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    ::close(go[1]);
                    FaultyCalls calls;
                    calls.NoTempFile = way.noTempFile;
                    calls.WriteDelay = std::chrono::microseconds(500);
                    // Step 8 writes the new contents, in a temporary file or in the journal.
                    if (killOne && name[0] == 'A') calls.KillAtStep = 8;
                    const InstalledCalls installed(calls);
                    char byte = 0;
                    if (::read(go[0], &byte, 1) != 0) ::_exit(3);
                    SafeReplace replace(path, kOptions);
                    if (!replace.Begin().Done()) ::_exit(1);
                    StringSink sink;
                    if (replace.Read(sink).Refused()) ::_exit(2);
                    StringSource source(sink.text + name + "\r\n");
                    ::_exit(replace.Write(source).Done() ? 0 : 4);
                }
                writers.push_back(pid);
            }
            ::close(go[0]);
            ::close(go[1]);  // both start at once
            for (int look = 0; look < 100; ++look) {
                const std::string now = Contents(path);
                ASSERT_TRUE(now == head || now == head + "A\r\n" || now == head + "B\r\n" ||
                            now == head + "A\r\nB\r\n" || now == head + "B\r\nA\r\n")
                    << "torn contents of " << now.size() << " bytes";
            }
            for (std::size_t i = 0; i < writers.size(); ++i) {
                int status = 0;
                ::waitpid(writers[i], &status, 0);
                if (killOne && i == 0) {
                    EXPECT_TRUE(WIFSIGNALED(status));
                } else {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                }
            }
            const std::string now = Contents(path);
            if (killOne) {
                EXPECT_EQ(now, head + "B\r\n");
            } else {
                EXPECT_TRUE(now == head + "A\r\nB\r\n" || now == head + "B\r\nA\r\n") << now;
            }
        }
    }
}

TEST(SafeReplace, TheLockIsOnTheFileItselfAndFollowsItToTheFileARenameGaveTheName) {
    // Another process holds the file's own lock and, while this replace waits for it, puts a new
    // file in its place, whose lock it holds too; the replace must wait for that one as well.
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, Lines("old", 2));
    const int oldLock = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(oldLock, LOCK_EX), 0);
    WriteBytes(path + ".other", Lines("other", 2));
    const int newLock = ::open((path + ".other").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(newLock, LOCK_EX), 0);
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::rename((path + ".other").c_str(), path.c_str());
        ::close(oldLock);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The other process's replace is over only now.
        WriteBytes(path, Lines("other", 3));
        ::close(newLock);
    });
    ReplaceOptions patient = kOptions;
    patient.LockPatience = std::chrono::seconds(10);
    SafeReplace replace(path, patient);
    ASSERT_TRUE(replace.Begin().Done());
    StringSink sink;
    ASSERT_FALSE(replace.Read(sink).Refused());
    other.join();
    EXPECT_EQ(sink.text, Lines("other", 3));
}

TEST(SafeReplace, ANewFileIsMadeOnlyWhereNoneIsAndAFileMadeMeanwhileIsLeftToTheNextReplace) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    SafeReplace replace(path, kOptions);
    ASSERT_TRUE(replace.Begin().Done());
    StringSink sink;
    EXPECT_EQ(replace.Read(sink).Outcome, game::TextFileReport::Status::Missing);
    // Another process makes the file between this one's read and its write.
    WriteBytes(path, Lines("other", 2));
    StringSource source(Lines("mine", 2));
    EXPECT_TRUE(replace.Write(source).Changed());
    EXPECT_EQ(ReadBytes(path), Lines("other", 2));
    EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{});
}

// Another game makes the file just after this replace's first look found nothing there.
class FileMadeAfterTheFirstLook : public FaultyCalls {
public:
    explicit FileMadeAfterTheFirstLook(std::string path) : path_(std::move(path)) {}
    int Open(const char* path, int flags, mode_t mode) override {
        if (!made_ && path_ == path && (flags & (O_WRONLY | O_RDWR | O_CREAT)) == 0) {
            made_ = true;
            const int result = FaultyCalls::Open(path, flags, mode);
            WriteBytes(path_, Lines("other", 2));
            if (result >= 0) ::close(result);
            errno = ENOENT;
            return -1;
        }
        return FaultyCalls::Open(path, flags, mode);
    }

private:
    std::string path_;
    bool made_ = false;
};

TEST(SafeReplace, AFileMadeJustAfterTheFirstLookIsLockedBeforeItIsReplaced) {
    // Without its lock the replace would rename over the file beside a save that holds it, and
    // one of the two saves would be lost.
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    FileMadeAfterTheFirstLook calls(path);
    const InstalledCalls installed(calls);
    SafeReplace replace(path, kOptions);
    ASSERT_TRUE(replace.Begin().Done());
    const int probe = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the replace does not hold the new file's lock";
    ::close(probe);
    StringSink sink;
    ASSERT_FALSE(replace.Read(sink).Refused());
    EXPECT_EQ(sink.text, Lines("other", 2));
    StringSource source(Lines("mine", 2));
    EXPECT_TRUE(replace.Write(source).Done());
    EXPECT_EQ(ReadBytes(path), Lines("mine", 2));
}

TEST(SafeReplace, AFailureAtEveryStepOfMakingANewFileLeavesNoFileOrTheWholeOne) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " fails");
        ScratchDir dir("replace");
        const std::string path = dir.File("FILE.TXT");
        FaultyCalls calls;
        calls.FailAtStep = step;
        const InstalledCalls installed(calls);
        const ReplaceReport report = Replace(path, Lines("new", 3));
        const int steps = calls.Steps;
        calls.Heal();
        if (report.Done()) {
            EXPECT_EQ(ReadBytes(path), Lines("new", 3));
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << report.Problem;
            EXPECT_NE(report.Problem.find(std::strerror(EIO)), std::string::npos) << report.Problem;
        }
        EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{});
        if (steps < step) break;
        ASSERT_LT(step, 100) << "the replace never ends";
    }
}

TEST(SafeReplace, AWholeReplaceTakesItsOptionsAtTheirWord) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    const std::string elsewhere = dir.File("ELSEWHERE.TXT");
    WriteBytes(elsewhere, "the player's own\r\n");

    // A link at the name is replaced by the new file, never written through, when links are not
    // to be followed.
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
    ReplaceOptions name = kOptions;
    name.FollowLinks = false;
    StringSource copy("copy\r\n");
    EXPECT_TRUE(ReplaceWhole(path, name, copy).Done());
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadBytes(path), "copy\r\n");
    EXPECT_EQ(ReadBytes(elsewhere), "the player's own\r\n");

    // Where a file may only be made, one that stands there is left as it is.
    ReplaceOptions onlyNew = kOptions;
    onlyNew.ReplaceExisting = false;
    StringSource other("other\r\n");
    EXPECT_TRUE(ReplaceWhole(path, onlyNew, other).Changed());
    EXPECT_EQ(ReadBytes(path), "copy\r\n");

    // The time of last change given is the new file's.
    ReplaceOptions dated = kOptions;
    dated.ModificationTime = timespec{1000000000, 5000};
    StringSource old("old\r\n");
    EXPECT_TRUE(ReplaceWhole(path, dated, old).Done());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 5000);
    EXPECT_EQ(OtherNames(dir, {"FILE.TXT", "ELSEWHERE.TXT"}), std::vector<std::string>{});
}

TEST(SafeReplace, APathLockOnAFolderExcludesAnotherUntilItGoes) {
    ScratchDir dir("replace");
    auto first = std::make_unique<PathLock>(dir.Path().string(), std::chrono::milliseconds(0));
    EXPECT_TRUE(first->Held());
    EXPECT_FALSE(PathLock(dir.Path().string(), std::chrono::milliseconds(20)).Held());
    first.reset();
    EXPECT_TRUE(PathLock(dir.Path().string(), std::chrono::milliseconds(0)).Held());
}

TEST(SafeReplace, TemporaryFilesOfKilledReplacesAreRemovedByTheNextOne) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, Lines("old", 2));
    WriteBytes(path + ".tmp.Ab3xYz", "half a file");
    WriteBytes(path + ".tmp", "an old half file");
    WriteBytes(dir.File("FILE.TXT.tmp.keep-me"), "not one of ours");
    ASSERT_TRUE(Replace(path, Lines("new", 2)).Done());
    EXPECT_EQ(OtherNames(dir, {"FILE.TXT"}), std::vector<std::string>{"FILE.TXT.tmp.keep-me"});
}

TEST(SafeReplace, ANewFileGetsThePermissionsTheUmaskAllows) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        // The mask is printed in decimal: 022 appears as 18.
        SCOPED_TRACE("umask " + std::to_string(mask));
        ScratchDir dir("replace");
        const std::string path = dir.File("FILE.TXT");
        // The umask belongs to the whole process, so it is changed in a child to leave the other
        // tests alone.
        const int status = RunInChild([&] {
            ::umask(mask);
            return Replace(path, "new\r\n").Done() ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // A new file starts from 0666: the masks 022, 077 and 002 leave 0644, 0600 and 0664.
        EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    }
}

TEST(SafeReplace, AnExistingFileKeepsItsModeAndOwner) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, "old\r\n");
    ::chmod(path.c_str(), 0604);
    // Only the superuser can give a file away; for anyone else the owner check just compares the
    // tester with himself.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(Replace(path, "new\r\n").Done());
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A rename brings in a new inode with attributes of its own, so mode and owner have to be
    // carried over to it; they do not stay by themselves.
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST(SafeReplace, LinksAreFollowedOnlyWhenThePlayerOrTheFoldersOwnerMadeThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users can only be made by the superuser";
    struct Case {
        std::string what;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    };
    // The test runs as the superuser, so owner 0 is the player. In the last case the link belongs
    // neither to the player nor to the owner of the folder.
    const Case cases[] = {
        {"the player's own link", 0, 0, true},
        {"the folder owner's link", kNobody, kNobody, true},
        {"another user's link", kNobody, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("replace");
        ScratchDir elsewhere("replace");
        const std::string target = elsewhere.File("notes.txt");
        WriteBytes(target, "private notes\r\n");
        ::chmod(target.c_str(), 0600);
        const std::string path = dir.File("FILE.TXT");
        std::filesystem::create_symlink(target, path);
        // lchown changes the link itself; chown would follow it and change the target's owner
        // instead.
        ASSERT_EQ(::lchown(path.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(dir.Path().c_str(), c.folderOwner, c.folderOwner), 0);

        StringSink sink;
        const game::TextFileReport read = ReadReplacedFile(path, kOptions, sink);
        const ReplaceReport report = Replace(path, "new\r\n");
        // Even when it is followed, the link stays a link: the new contents go to the file it
        // points to.
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        if (c.followed) {
            EXPECT_FALSE(read.Refused()) << read.Problem;
            EXPECT_EQ(sink.text, "private notes\r\n");
            EXPECT_TRUE(report.Done()) << report.Problem;
            EXPECT_EQ(ReadBytes(target), "new\r\n");
        } else {
            EXPECT_TRUE(read.Refused());
            EXPECT_NE(read.Problem.find("link made by another user"), std::string::npos) << read.Problem;
            EXPECT_FALSE(report.Done());
            EXPECT_NE(report.Problem.find("link made by another user"), std::string::npos) << report.Problem;
            EXPECT_EQ(ReadBytes(target), "private notes\r\n");
        }
    }
}

TEST(SafeReplace, ALinkOfAnotherUserFurtherAlongAChainIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users can only be made by the superuser";
    ScratchDir dir("replace");
    const std::string target = dir.File("notes.txt");
    WriteBytes(target, "private notes\r\n");
    std::filesystem::create_symlink(target, dir.File("planted"));
    ASSERT_EQ(::lchown(dir.File("planted").c_str(), kNobody, kNobody), 0);
    const std::string path = dir.File("FILE.TXT");
    // FILE.TXT leads to planted and that to notes.txt. The first link is the player's own and
    // would pass, so every link on the way has to be checked, not just the first.
    std::filesystem::create_symlink("planted", path);
    EXPECT_FALSE(Replace(path, "new\r\n").Done());
    EXPECT_EQ(ReadBytes(target), "private notes\r\n");
}

TEST(SafeReplace, AFileWithAnotherNameIsReplacedByRenameButNeverRewrittenInPlace) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    const std::string other = dir.File("other-name.txt");
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);

    FaultyCalls calls;
    // Without a temporary file only the rewrite in place is left, and that would change the
    // contents under both names, so the replace has to refuse.
    calls.NoTempFile = EACCES;
    ReplaceReport report;
    {
        const InstalledCalls installed(calls);
        report = Replace(path, "new\r\n");
    }
    EXPECT_FALSE(report.Done());
    EXPECT_NE(report.Problem.find("hard links"), std::string::npos) << report.Problem;
    EXPECT_EQ(ReadBytes(path), "old\r\n");

    // A new file for the name leaves the other name's file as it was.
    ASSERT_TRUE(Replace(path, "new\r\n").Done());
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(ReadBytes(other), "old\r\n");
}

TEST(SafeReplace, WhatIsNotAFileIsRefusedByName) {
    ScratchDir dir("replace");
    const std::string folder = dir.File("FOLDER.TXT");
    std::filesystem::create_directory(folder);
    const std::string pipe = dir.File("PIPE.TXT");
    // Opening a named pipe for reading normally waits for a writer. None ever comes here, so code
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    for (const auto& [path, problem] : {std::pair{folder, "is a folder"}, std::pair{pipe, "is a named pipe"}}) {
        const ReplaceReport report = Replace(path, "new\r\n");
        EXPECT_FALSE(report.Done());
        EXPECT_NE(report.Problem.find(problem), std::string::npos) << report.Problem;
        StringSink sink;
        EXPECT_TRUE(ReadReplacedFile(path, kOptions, sink).Refused());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(SafeReplace, AFileMarkedReadOnlyIsNeverReplaced) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, "old\r\n");
    ::chmod(path.c_str(), 0444);
    // A rename needs write permission only for the folder, so the system would not stop it. The
    // file's own mode has to be checked before anything is replaced.
    const ReplaceReport report = Replace(path, "new\r\n");
    EXPECT_FALSE(report.Done());
    EXPECT_NE(report.Problem.find("read-only"), std::string::npos) << report.Problem;
    EXPECT_EQ(ReadBytes(path), "old\r\n");
}

TEST(SafeReplace, HoldsComparesTheWholeFile) {
    ScratchDir dir("replace");
    const std::string path = dir.File("FILE.TXT");
    WriteBytes(path, "same\r\n");
    SafeReplace replace(path, kOptions);
    ASSERT_TRUE(replace.Begin().Done());
    // One equal text, one that ends a byte early, one that goes on longer and one that differs
    // only in its first letter: neither a common start nor an equal length is enough.
    for (const auto& [text, holds] : {std::pair{"same\r\n", true}, std::pair{"same\r", false},
                                      std::pair{"same\r\nmore", false}, std::pair{"Same\r\n", false}}) {
        // A comparison uses up its source, so each gets a new one, while the same begun replace
        // answers all four.
        StringSource source(text);
        EXPECT_EQ(replace.Holds(source), holds) << text;
    }
}

}  // namespace
}  // namespace velmor::scores
