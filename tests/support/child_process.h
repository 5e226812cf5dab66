// Running part of a test in a child process: to kill it at a chosen point, or to drop to an
// ordinary user for tests of permissions.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmor::testing {

// Runs body in a child process and gives its exit code, or 128 plus the signal that ended it.
inline int RunInChild(const std::function<int()>& body) {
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

// Runs `count` child processes at once, as several games saving at the same moment: body(i,
// start) runs in child i, which calls start() once it is ready; start returns in every child
// together, when all have been started. Gives each child's exit code, or 128 plus the signal that
// ended it, in the order of i.
inline std::vector<int> RunAtOnce(int count, const std::function<int(int, const std::function<void()>&)>& body) {
    int go[2];
    if (::pipe(go) != 0) return std::vector<int>(count, -1);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            const std::function<void()> start = [&] {
                char byte = 0;
                // The pipe ends, without a byte, when the parent lets go of it.
                if (::read(go[0], &byte, 1) != 0) ::_exit(125);
            };
            ::_exit(body(i, start));
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    std::vector<int> codes;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        codes.push_back(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }
    return codes;
}

// Runs body in a child process and gives what it returned, or nothing when the child could not
// hand it back (it ended otherwise than by returning, or the pipe failed).
inline std::optional<std::string> TextFromChild(const std::function<std::string()>& body) {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        const std::string text = body();
        const bool told = ::write(pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(told ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// The user and group "nobody", which tests run as when they need an ordinary user.
inline constexpr uid_t kNobody = 65534;

// Runs body in a child process as an ordinary user: the superuser may write anywhere, so tests of
// permissions drop to the user "nobody" first and hand it the files they name. Exit codes 10 and
// 11 tell that this failed.
inline int RunAsOrdinaryUser(const std::vector<std::string>& files, const std::function<int()>& body) {
    return RunInChild([&] {
        if (::geteuid() == 0) {
            for (const std::string& file : files) {
                if (::chown(file.c_str(), kNobody, kNobody) != 0) return 10;
            }
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 11;
        }
        return body();
    });
}

}  // namespace velmor::testing
