// The application object: the message loop, the clock, the error box and the end of the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media_player.h"

namespace velmor::platform {

class Form;
class Timer;

class Application {
public:
    virtual ~Application() = default;

    // Creates nothing itself: the caller constructs the form, then Run calls its FormCreate,
    // shows the window and handles events until the program ends.
    virtual void Run(Form& form) = 0;

    // Ends the program at once, without a question. The running handler returns normally and no
    // further event is handled.
    virtual void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // Milliseconds on the clock that timers and playback run on.
    virtual std::uint64_t NowMs() const = 0;
    // Puts the form's screen (canvas and controls) on the display.
    virtual void Present(const Form& form) = 0;
    // Shows an error in the standard error box.
    virtual void ShowError(const std::string& text) = 0;
    virtual std::unique_ptr<MediaPlayer> CreateMediaPlayer() = 0;
    // What drawing costs on this machine, for a program that paces itself by drawing work: the
    // processor time of the calling thread that one run of `draw` takes, in milliseconds, over
    // `runs` runs (after one more outside the timing, which fills the caches). Other busy
    // programs on the machine do not stretch it.
    virtual double DrawingTimeMs(const std::function<void()>& draw, int runs);
    // The time, in milliseconds, that putting the form on the display takes: the fastest of a
    // few presentations, so that it measures the machine rather than its load of the moment.
    virtual double PresentTimeMs(const Form& form) = 0;
    // Runs `work`, startup work that draws nothing the player sees, before the first picture or
    // just after it: here at once. A backend whose first picture waits for such work (the page,
    // whose player watches the loading) runs it right after the first picture instead, before any
    // event is handled, so that the game that handles them is the same.
    virtual void AfterFirstPicture(std::function<void()> work) { work(); }
    // The full path of the current directory.
    static std::string CurrentDirectory();

    // The clipboard's text, UTF-8 (empty when it holds no text), and putting text on it. This
    // one lives inside the program; a backend with a system clipboard uses that instead.
    virtual std::string ClipboardText() const { return clipboard_; }
    virtual void SetClipboardText(const std::string& utf8) { clipboard_ = utf8; }

    // Runs `save`, which rewrites the file `path` in the current directory, as one step among all
    // copies of the program that share the file, and returns true; or returns false without
    // running it when another copy has held the file for longer than `patience`. A backend whose
    // files live somewhere else than on the disk (a browser's storage) takes a lock of its own for
    // that, brings the file's newest version in first and stores the result afterwards. Here the
    // file is the one on the disk, whose save takes the lock beside it, and `save` just runs.
    virtual bool SaveSharedFile(const std::string& /*path*/, std::chrono::milliseconds /*patience*/,
                                const std::function<void()>& save) {
        save();
        return true;
    }

    // Events that arrive between handlers (timer ticks, end of playback) are queued here and
    // run by the loop in order.
    void Post(std::function<void()> event) { posted_.push_back({std::move(event), true}); }
    // The same for work that draws nothing (a save after a move): it runs in turn with the
    // events, but puts nothing on the display, so that it never costs a picture.
    void PostUndrawn(std::function<void()> work) { posted_.push_back({std::move(work), false}); }

    // The same from any thread (a worker's answer): the event waits under a lock of its own until
    // the loop takes it on the event thread, where it runs in turn with the others. The loop is
    // woken for it, so that an idle program needs no polling to see it.
    void PostFromAnyThread(std::function<void()> event);

    // Timers register themselves so that the loop can deliver their ticks.
    void RegisterTimer(Timer* timer);
    void UnregisterTimer(Timer* timer);
    const std::vector<Timer*>& Timers() const { return timers_; }

protected:
    // Called on the posting thread after an event from another thread has been queued; a backend
    // whose loop sleeps wakes it here. It must be safe to call from any thread.
    virtual void WakeLoop() {}
    // Moves the events that other threads have posted to the end of the loop's own queue; returns
    // whether there were any.
    bool TakeThreadPosts();

    // Runs the posted events, each as a handler of the form, until none is left or the program ends.
    void RunPosted(Form& form);
    // Delivers every timer tick due at or before `now`, in order of due time.
    void FireDueTimers(Form& form, std::uint64_t now);

    struct PostedEvent {
        std::function<void()> Run;
        bool Draws = true;
    };
    std::deque<PostedEvent> posted_;
    std::mutex threadPostsMutex_;
    std::deque<std::function<void()>> threadPosts_;
    std::vector<Timer*> timers_;
    bool terminated_ = false;
    std::string clipboard_;
};

}  // namespace velmor::platform
