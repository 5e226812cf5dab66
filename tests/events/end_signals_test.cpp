// The end signals without a window: a signal while a box's child process waits ends that child
// and only that one, and a signal ignored from the start stays ignored. Each case runs in a
// process of its own, since the handlers and the end asked for stay for the process's life.
#include "platform/sdl/end_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace velmor::platform {
namespace {

// The waiting children made so far, ended on every way out so that none outlives the case.
std::vector<pid_t> waiting;

// A child that waits until it is killed, as the box's program waits for a click.
pid_t WaitingChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;) {
            ::pause();
        }
    }
    waiting.push_back(child);
    return child;
}

// Whether the child ends within ten seconds; reaps it when it does.
bool EndsSoon(pid_t child, int& status) {
    for (int i = 0; i < 1000; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

[[noreturn]] void Fail(const char* what) {
    for (pid_t child : waiting) {
        ::kill(child, SIGKILL);
    }
    std::fputs(what, stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void EndWhileABoxWaits(int signal) {
    CatchEndSignals();
    const pid_t older = WaitingChild();
    int status = 0;
    {
        const BoxInChildProcess box;
        if (EndAsked()) {
            Fail("an end was asked for before any signal\n");
        }
        const pid_t boxChild = WaitingChild();
        ::raise(signal);
        if (!EndAsked()) {
            Fail("the signal did not ask for the end\n");
        }
        if (!EndsSoon(boxChild, status)) {
            ::kill(boxChild, SIGKILL);
            Fail("the box's child process was not ended\n");
        }
        if (!WIFSIGNALED(status)) {
            Fail("the box's child process ended by itself\n");
        }
    }
    // The child that was there before the box is no box of it.
    const bool olderLives = ::waitpid(older, &status, WNOHANG) == 0;
    ::kill(older, SIGKILL);
    ::waitpid(older, &status, 0);
    if (!olderLives) {
        Fail("a child made before the box was ended too\n");
    }
    std::_Exit(0);
}

TEST(EndSignals, EachSignalEndsTheBoxesChildAndOnlyIt) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(EndWhileABoxWaits(signal), ::testing::ExitedWithCode(0), "");
    }
}

TEST(EndSignals, ASignalIgnoredFromTheStartStaysIgnored) {
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            CatchEndSignals();
            ::raise(SIGHUP);
            if (EndAsked()) {
                Fail("an ignored SIGHUP asked for the end\n");
            }
            ::raise(SIGTERM);
            std::_Exit(EndAsked() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EndSignals, TheSameSignalTwiceEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            CatchEndSignals();
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(5));
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(EndSignals, ChildProcessesNamesTheChildrenOfThisProcess) {
    const pid_t child = WaitingChild();
    ASSERT_GT(child, 0);
    std::vector<pid_t> children = ChildProcesses();
    EXPECT_NE(std::find(children.begin(), children.end(), child), children.end());
    EXPECT_EQ(std::find(children.begin(), children.end(), ::getpid()), children.end());
    int status = 0;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    children = ChildProcesses();
    EXPECT_EQ(std::find(children.begin(), children.end(), child), children.end());
}

}  // namespace
}  // namespace velmor::platform
