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
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) return "(no pipe)";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
        const std::string message = SaveMessage(path);
        const bool written = ::write(pipe[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) message.append(buffer, got);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : "(the other player could not save)";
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
