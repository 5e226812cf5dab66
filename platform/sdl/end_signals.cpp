// The three end signals: a handler that only marks the end and wakes a thread, and that thread,
// which wakes the window's loop and ends a message box's child process.
#include "platform/sdl/end_signals.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace velmor::platform {

namespace {

std::atomic<bool> endAsked{false};
std::atomic<bool> boxUp{false};
// The handler writes a byte here for the watching thread; both ends close on exec, and the
// writing end never blocks, so that a flood of signals cannot stall the handler.
int wakeFds[2] = {-1, -1};

std::mutex childrenMutex;
// The children that were there before the box: they are not the box's and are left alone.
std::vector<pid_t> childrenBefore;

std::mutex eventsMutex;
bool eventsLive = false;

// Which of the three signals have come; indexed by the signal's number.
volatile std::sig_atomic_t signalCame[65] = {};

void OnEndSignal(int signal) {
    const int saved = errno;
    if (signal > 0 && signal < 65) {
        if (signalCame[signal] != 0) {
            // The same signal a second time: whoever sends it will not wait for the orderly end
            // (a second Ctrl+C, or a program that holds no window loop to end), so the
            // signal's own action ends the process now.
            ::signal(signal, SIG_DFL);
            ::raise(signal);
        }
        signalCame[signal] = 1;
    }
    endAsked.store(true);
    const char byte = 1;
    // Nothing can be done in a handler about a full pipe; the thread is awake then anyway.
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
    errno = saved;
}

void EndTheBox() {
    std::lock_guard<std::mutex> lock(childrenMutex);
    for (pid_t child : ChildProcesses()) {
        if (std::find(childrenBefore.begin(), childrenBefore.end(), child) == childrenBefore.end()) {
            // The box cannot be asked to close: it is SDL's own program, waiting for a click.
            ::kill(child, SIGKILL);
        }
    }
}

void WatchForEnds() {
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(wakeFds[0], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(eventsMutex);
            if (eventsLive) {
                // Wakes the loop's wait for events; the loop sees the end at its next turn.
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
        // The box may still be on its way when the signal comes (the child not yet made), so its
        // children are looked for until the box's wait has returned.
        while (boxUp.load()) {
            EndTheBox();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

}  // namespace

void CatchEndSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(wakeFds, O_CLOEXEC) != 0) {
            return;
        }
        ::fcntl(wakeFds[1], F_SETFL, ::fcntl(wakeFds[1], F_GETFL) | O_NONBLOCK);
        // SDL would otherwise put its own handlers on SIGINT and SIGTERM, which only post a quit
        // event that nobody reads while a box waits, and none on SIGHUP.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        std::thread(WatchForEnds).detach();
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        // The file calls of a save in progress go on as if nothing had come.
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            // A signal ignored from the start stays ignored: the game was started so on purpose
            // (nohup, or in the background of a shell without job control).
            struct sigaction before {};
            if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
                continue;
            }
            ::sigaction(signal, &action, nullptr);
        }
    });
}

bool EndAsked() { return endAsked.load(); }

void SetEndWakesEvents(bool live) {
    std::lock_guard<std::mutex> lock(eventsMutex);
    eventsLive = live;
}

BoxInChildProcess::BoxInChildProcess() {
    std::lock_guard<std::mutex> lock(childrenMutex);
    childrenBefore = ChildProcesses();
    // Marked before the caller looks at EndAsked: a signal either comes before that look, or the
    // thread that it wakes finds the box up.
    boxUp.store(true);
}

BoxInChildProcess::~BoxInChildProcess() { boxUp.store(false); }

std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return children;
    }
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so the fields
        // are counted from the last closing parenthesis.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        if (fields >> state >> parent && parent == self) {
            children.push_back(static_cast<pid_t>(std::atol(name.c_str())));
        }
    }
    ::closedir(proc);
    return children;
}

}  // namespace velmor::platform
