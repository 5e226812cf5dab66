// Running part of a test in a child process: to kill it at a chosen point, or to drop to an
// ordinary user for tests of permissions.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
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
