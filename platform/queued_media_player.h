// The play-request bookkeeping both players share: numbering, superseding, and notifications queued
// to arrive between handlers.
#pragma once

#include <memory>

#include "platform/media_player.h"

namespace velmor::platform {

class Application;

class QueuedMediaPlayer : public MediaPlayer {
public:
    explicit QueuedMediaPlayer(Application& app) : app_(app) {}
    ~QueuedMediaPlayer() override { *alive_ = false; }
    QueuedMediaPlayer(const QueuedMediaPlayer&) = delete;
    QueuedMediaPlayer& operator=(const QueuedMediaPlayer&) = delete;

    void Open() override;
    int Play() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool IsPlaying() const override { return playing_; }

protected:
    // What a backend does with the sound itself.
    // Loads FileName; raises Error naming the file when it cannot.
    virtual void OpenFile() = 0;
    // Starts the music from the beginning; false when it could not start. May raise Error
    // naming the problem; the request is then notified as failed and the error passed on.
    virtual bool StartPlayback() = 0;
    // Breaks off the music that is playing.
    virtual void StopPlayback() = 0;
    // Lets go of the loaded file.
    virtual void CloseFile() = 0;

    // The backend saw the running playback reach its end.
    void PlaybackEnded();

private:
    // Queues the notification of one play request, to be delivered between handlers.
    void Notify(int request, NotifyValue value);

    Application& app_;
    // Shared with queued notifications so that one outliving the player does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool open_ = false;
    bool playing_ = false;
    int requests_ = 0;
    int currentRequest_ = 0;
};

}  // namespace velmor::platform
