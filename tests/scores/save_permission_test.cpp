// The message of a save the player may not make: a file marked read-only is called that, and one
// that is writable, only not by this player, says whose it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

#include "game/game_state.h"
#include "scores/score_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace velmor::scores {
namespace {

using velmor::testing::ScratchDir;
using velmor::testing::WriteBytes;

// The message of a save of a file that lacks the headers the game adds, so that it must be written.
std::string SaveMessage(const std::string& path) {
    game::GameState state;
    ReadScoreFile(state, path);
    state.LevelCount = 3;
    state.ScoreLevel = 1;
    LoadScoreTable(state);
    const SaveOutcome outcome = SaveScoreFile(state, path);
    return outcome.Saved ? "(saved)" : outcome.Message;
}

// The same, made by a user who does not own the file: as root, a child process that becomes the
// user nobody; otherwise this process, for a file whose owner has no write permission.
std::string SaveMessageOfAnotherPlayer(const ScratchDir& dir, const std::string& path) {
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0466);
        return SaveMessage(path);
    }
    ::chmod(dir.Path().c_str(), 0777);
    ::chmod(path.c_str(), 0644);
    const std::optional<std::string> message = velmor::testing::TextFromChild([&] {
        using velmor::testing::kNobody;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
        return SaveMessage(path);
    });
    return message.value_or("(the other player could not save)");
}

TEST(SavePermission, AReadOnlyFileIsCalledThatAndAnotherPlayersFileSaysWhoseItIs) {
    ScratchDir dir("scores");
    const std::string path = dir.File(kScoreFileName);
    WriteBytes(path, "*\r\n");

    ::chmod(path.c_str(), 0444);
    EXPECT_NE(SaveMessage(path).find("it is read-only"), std::string::npos);

    const std::string message = SaveMessageOfAnotherPlayer(dir, path);
    EXPECT_EQ(message.find("read-only"), std::string::npos) << message;
    EXPECT_NE(message.find("it may not be changed by you (it belongs to "), std::string::npos) << message;
    EXPECT_NE(message.find(::geteuid() == 0 ? "rw-r--r--" : "r--rw-rw-"), std::string::npos) << message;
}

}  // namespace
}  // namespace velmor::scores
