// The ends the system asks for by signal: SIGTERM (a logout, kill), SIGINT (Ctrl+C in the
// terminal) and SIGHUP (the terminal closed). Each ends the game as closing its window does, at
// once, an error box on screen included.
#pragma once

#include <sys/types.h>

#include <vector>

namespace velmor::platform {

// Takes over the three signals for the rest of the process: a signal only marks that an end was
// asked for and wakes the window's wait for events, so that the loop ends and everything that
// runs at the window's end (the last save) runs too. The same signal a second time ends the
// process at once, as it would without the game. Call it first thing, before SDL starts and
// before any box is shown; later calls do nothing.
void CatchEndSignals();

// Whether one of the three signals has arrived.
bool EndAsked();

// Whether SDL's event queue is there to be woken by an end (between SDL's start and its end).
void SetEndWakesEvents(bool live);

// SDL shows a message box in a child process and waits for it, and the wait goes on through
// signals. While an object of this class lives, an end asked for ends the children this process
// made after the object was made (the box), so that the wait returns and the end can run.
// Only one lives at a time: boxes are shown one after the other on the one thread that shows them.
class BoxInChildProcess {
public:
    BoxInChildProcess();
    ~BoxInChildProcess();
    BoxInChildProcess(const BoxInChildProcess&) = delete;
    BoxInChildProcess& operator=(const BoxInChildProcess&) = delete;
};

// The processes whose parent is this process, as the system lists them now.
std::vector<pid_t> ChildProcesses();

}  // namespace velmor::platform
