// The browser backend: the form shown in the page's canvas, the page's input, music through Web
// Audio and the files that must outlive the page in the browser's storage.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"

namespace velmor::platform {

class WebMediaPlayer;

// The page (velmor_page.js) queues every key, click and notice that arrives, also while a handler
// waits inside a pause, and this loop takes them one at a time. A handler that presents a picture
// waits until the browser has shown the one before it, so that every picture is seen; in between
// the page sleeps.
class WebApplication : public Application {
public:
    WebApplication();
    ~WebApplication() override;
    WebApplication(const WebApplication&) = delete;
    WebApplication& operator=(const WebApplication&) = delete;

    // Runs FormCreate, shows the canvas and handles events until the game ends.
    void Run(Form& form) override;
    // Ends the game: the page says so and offers to start it again.
    void Terminate() override;

    std::uint64_t NowMs() const override;
    void Present(const Form& form) override;
    // An error box in the page; the handler waits until the player has closed it.
    void ShowError(const std::string& text) override;
    std::unique_ptr<MediaPlayer> CreateMediaPlayer() override;
    // The browser tells no processor time, so the drawing is timed by the clock, over as many of
    // the runs as fit into a few tens of milliseconds.
    double DrawingTimeMs(const std::function<void()>& draw, int runs) override;
    void AfterFirstPicture(std::function<void()> work) override;
    // A picture reaches the screen with the browser's next frame and stands there for a frame: the
    // time of a presentation is two of the display's frame intervals, which the page measures while
    // it loads.
    double PresentTimeMs(const Form& form) override;
    // The system clipboard: what a paste brought is kept for the key that asked for it, and text
    // copied is handed to the browser as well.
    void SetClipboardText(const std::string& utf8) override;
    // Brings the newest stored version of the file in under a lock that all pages of the game share,
    // runs the save, and stores the result in the browser's storage before the lock goes. A lock
    // that another page holds for longer than `patience` ends it without a save.
    bool SaveSharedFile(const std::string& path, std::chrono::milliseconds patience,
                        const std::function<void()>& save) override;

    // What the program adds to the page. A swipe on the picture (where it began, in the picture's
    // pixels, and the arrow key of its direction) goes to OnSwipe; without it a swipe does
    // nothing. Describe tells the game's state in words, which the page's live region says
    // whenever they change.
    std::function<void(int x, int y, std::uint16_t arrow)> OnSwipe;
    std::function<std::string()> Describe;
    // Merges the high scores of the score file at the path the page wrote, and says how it went;
    // without it the page is told that the game takes none.
    std::function<std::string(const std::string& path)> OnImport;

    // The page's hint worker: a question in bytes, numbered by the caller, goes to the worker,
    // which works on one question at a time; a newer question or a drop stops the one before,
    // whose answer never comes. The answer comes back as an event to OnHintAnswer, on the event
    // thread: its number, whether it is a failure (the words say why then), and its bytes.
    void AskHintWorker(std::uint64_t question, const std::string& bytes);
    void DropHintWorkerQuestion();
    std::function<void(std::uint64_t question, bool failed, const std::string& answer)> OnHintAnswer;
    // A line that the page shows under its commands (the hint's words), told whenever it changes.
    std::function<std::string()> Notice;

    // Players register themselves so that the loop can hand them the ends of their music.
    void AddPlayer(WebMediaPlayer* player);
    void RemovePlayer(WebMediaPlayer* player);

private:
    // Takes one waiting event and hands it to the form; false when none was waiting.
    bool HandleNextEvent(Form& form);
    // Sleeps until an event arrives or the next timer tick falls due.
    void WaitForEvent();
    // Tells the page what it shows besides the picture: where the focused text box stands and
    // what it holds (for the page's own text input over it) and the state in words.
    void TellPage();

    Form* form_ = nullptr;
    bool shown_ = false;
    // Startup work that waits for the first picture (AfterFirstPicture).
    std::vector<std::function<void()>> afterFirstPicture_;
    // The last picture put on the canvas, RGBA; a picture equal to it is not put again.
    std::vector<std::uint32_t> shownPicture_;
    std::vector<std::uint32_t> screen_;
    std::vector<WebMediaPlayer*> players_;
    // The player is told once a run that the browser's storage failed; the saves after it retry
    // quietly.
    bool storageProblemTold_ = false;
    // What the page was last told, so that it is told only changes.
    std::string toldBox_;
    std::string toldState_;
    std::string toldNotice_;
};

// Reports an error from before the game's window exists, in the page.
void ShowWebStartupError(const std::string& text);

}  // namespace velmor::platform
