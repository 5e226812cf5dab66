// Games of several players saving one high-score file at the same moment, in the folders a
// household or a school lab shares: the folder's owner and a player who may only write the file,
// two players of a group folder, and a sticky folder of /tmp's kind. Each game is a process of a
// user of its own; no record may be lost, whatever the umask and whether a lock file of an
// earlier version stands beside the file.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "scores/record.h"
#include "scores/score_file.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::FaultyCalls;
using velmor::testing::InstalledCalls;
using velmor::testing::ReadBytes;
using velmor::testing::RunAtOnce;
using velmor::testing::ScratchDir;
using velmor::testing::WriteBytes;

constexpr const char* kNeedsRoot =
    "the players of a shared folder are users and a group of their own, which only the superuser can "
    "become: run the tests as root to run this one";

// A user and group id that the system knows no name for, so that no one's files are touched.
uid_t FreeId(uid_t from) {
    for (uid_t id = from;; ++id) {
        if (::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr) return id;
    }
}

// The players: the folder's owner, two members of the owner's group, and the group itself.
struct Players {
    uid_t Owner = FreeId(47100);
    uid_t MemberB = FreeId(Owner + 1);
    uid_t MemberC = FreeId(MemberB + 1);
    gid_t Group = FreeId(MemberC + 1);
};
const Players kPlayers;

// Becomes `user`, a member of the shared group alone, with the umask given. Only in a child.
bool Become(uid_t user, mode_t umask) {
    const gid_t groups[] = {kPlayers.Group};
    if (::setgroups(1, groups) != 0 || ::setgid(kPlayers.Group) != 0 || ::setuid(user) != 0) return false;
    ::umask(umask);
    return true;
}

// The folders the players share.
enum class Folder {
    OwnersOnly,  // the owner's folder (755): the others may write the file but make no file there
    Group,       // the group's folder (2775): every member makes files there
    Sticky,      // a folder of /tmp's kind (1777, the superuser's): anyone makes files, each only
                 // replaces their own
};

struct Sharing {
    const char* Name;
    Folder Kind;
    std::vector<uid_t> Games;  // one game a user, in the order they are started
    uid_t LockFileMaker;       // who made the lock file of an earlier version, where there is one
};

// A fresh score file of three levels, the owner's and writable for the group, in a folder of the
// kind given; the folder lies in a scratch folder that every player may pass through.
std::string MakeSharedFile(const ScratchDir& scratch, Folder kind) {
    ::chmod(scratch.Path().c_str(), 0755);
    const std::string folder = scratch.File("shared");
    ::mkdir(folder.c_str(), 0700);
    if (kind == Folder::Sticky) {
        ::chmod(folder.c_str(), 01777);
    } else {
        ::chown(folder.c_str(), kPlayers.Owner, kPlayers.Group);
        ::chmod(folder.c_str(), kind == Folder::Group ? 02775 : 0755);
    }
    const std::string path = folder + "/" + kScoreFileName;
    WriteBytes(path, ScoreFileText(FreshScoreLines(3)));
    ::chown(path.c_str(), kPlayers.Owner, kPlayers.Group);
    ::chmod(path.c_str(), 0664);
    return path;
}

// A lock file as an earlier version left it: made by a player under the umask of the trial.
void LeaveLockFile(const std::string& path, uid_t maker, mode_t umask) {
    const std::string lock = path + ".lock";
    WriteBytes(lock, "");
    ::chown(lock.c_str(), maker, kPlayers.Group);
    ::chmod(lock.c_str(), 0666 & ~umask);
}

std::string PlayerName(std::size_t game) { return "P" + std::to_string(game); }

// A game that read the file at its start and then won level 1 of three.
game::GameState GameThatWonLevel1(const std::string& path, const std::string& name, std::int32_t steps) {
    game::GameState state;
    ReadScoreFile(state, path);
    state.LevelCount = 3;
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    state.Steps = steps;
    RecordResult(state, name);
    return state;
}

// One game: reads the file, wins level 1 and, when every game is ready, saves. Saves slowly, a
// millisecond a write, so that the saves of the games overlap. Returns 0 when the save is made.
int PlayOneGame(const std::string& path, uid_t user, mode_t umask, std::size_t game,
                const std::function<void()>& start) {
    if (!Become(user, umask)) return 20;
    game::GameState state = GameThatWonLevel1(path, PlayerName(game), static_cast<std::int32_t>(10 + game));
    FaultyCalls calls;
    calls.WriteDelay = std::chrono::milliseconds(1);
    const InstalledCalls installed(calls);
    start();
    return SaveScoreFile(state, path, std::chrono::seconds(20)).Saved ? 0 : 22;
}

// Level 1's section of the file as it is now.
std::vector<std::string> Level1(const std::string& path) {
    game::GameState state;
    ReadScoreFile(state, path);
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    return state.ScoreTable;
}

TEST(SharedFolder, GamesOfSeveralPlayersSavingAtOnceLoseNoRecord) {
    if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
    const uid_t a = kPlayers.Owner;
    const uid_t b = kPlayers.MemberB;
    const uid_t c = kPlayers.MemberC;
    const Sharing sharings[] = {
        {"the owner and a member, two games", Folder::OwnersOnly, {a, b}, a},
        {"the owner and a member, four games", Folder::OwnersOnly, {a, b, a, b}, a},
        {"two members of a group folder, two games", Folder::Group, {b, c}, b},
        {"two members of a group folder, four games", Folder::Group, {b, c, b, c}, b},
        {"the owner and a member in a sticky folder, two games", Folder::Sticky, {a, b}, a},
        {"the owner and a member in a sticky folder, four games", Folder::Sticky, {a, b, a, b}, a},
    };
    constexpr int kTrials = 20;
    for (const Sharing& sharing : sharings) {
        for (const bool lockFile : {false, true}) {
            for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
                SCOPED_TRACE(std::string(sharing.Name) + (lockFile ? ", an old lock file" : ", no lock file") +
                             ", umask 0" + std::to_string(umask == 022 ? 22 : 77));
                for (int trial = 0; trial < kTrials; ++trial) {
                    SCOPED_TRACE("trial " + std::to_string(trial));
                    ScratchDir scratch("shared");
                    const std::string path = MakeSharedFile(scratch, sharing.Kind);
                    if (lockFile) LeaveLockFile(path, sharing.LockFileMaker, umask);
                    const int games = static_cast<int>(sharing.Games.size());
                    const std::vector<int> codes = RunAtOnce(games, [&](int game, const std::function<void()>& start) {
                        return PlayOneGame(path, sharing.Games[game], umask, game, start);
                    });
                    EXPECT_EQ(codes, std::vector<int>(games, 0));
                    const std::vector<std::string> table = Level1(path);
                    std::vector<std::string> expected;
                    for (std::size_t game = 0; game < sharing.Games.size(); ++game) {
                        expected.push_back(ScoreRecord(PlayerName(game), static_cast<std::int32_t>(10 + game)));
                    }
                    ASSERT_EQ(table, expected) << ReadBytes(path);
                }
            }
        }
    }
}

// A player who may write another user's file in a sticky folder: the folder lets no one but the
// file's owner put a new file in its place, so the save goes through the journal, in place.
// Where the player may not write the file, the box says so and whose it is.
TEST(SharedFolder, InAStickyFolderAnotherUsersFileIsRewrittenInPlaceOrRefusedForTheTrueReason) {
    if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
    struct Case {
        const char* What;
        mode_t Mode;
        bool SecondName;  // the file has a second name (a hard link) elsewhere
        bool Saved;
        const char* Message;  // part of the message of a save that failed
    };
    const Case cases[] = {
        {"writable for the group", 0664, false, true, ""},
        {"not writable for the group", 0644, false, false, "it may not be changed by you (it belongs to "},
        {"writable, with a second name", 0664, true, false,
         "it has other names (hard links) and its folder lets only the file's owner replace it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ScratchDir scratch("sticky");
        const std::string path = MakeSharedFile(scratch, Folder::Sticky);
        ::chmod(path.c_str(), c.Mode);
        if (c.SecondName) {
            ASSERT_EQ(::link(path.c_str(), scratch.File("second-name").c_str()), 0);
        }
        const std::string before = ReadBytes(path);
        struct stat old {};
        ASSERT_EQ(::stat(path.c_str(), &old), 0);
        const std::optional<std::string> message = velmor::testing::TextFromChild([&] {
            if (!Become(kPlayers.MemberB, 022)) ::_exit(20);
            game::GameState state = GameThatWonLevel1(path, "B", 17);
            const SaveOutcome outcome = SaveScoreFile(state, path);
            return outcome.Saved ? std::string() : outcome.Message;
        });
        ASSERT_TRUE(message.has_value());
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        // Either way the file is the same file of the same owner, and nothing is left beside it.
        EXPECT_EQ(now.st_ino, old.st_ino);
        EXPECT_EQ(now.st_uid, kPlayers.Owner);
        EXPECT_EQ(now.st_mode & 07777, c.Mode);
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
            if (entry.path().filename() != kScoreFileName) others.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(others, std::vector<std::string>{});
        if (c.Saved) {
            EXPECT_EQ(*message, "");
            EXPECT_EQ(Level1(path), std::vector<std::string>{ScoreRecord("B", 17)});
        } else {
            EXPECT_NE(message->find(c.Message), std::string::npos) << *message;
            if (!c.SecondName) {
                EXPECT_NE(message->find("rw-r--r--"), std::string::npos) << *message;
            }
            EXPECT_EQ(message->find("Operation not permitted"), std::string::npos) << *message;
            EXPECT_EQ(ReadBytes(path), before);
        }
    }
}

}  // namespace
}  // namespace velmor::scores
