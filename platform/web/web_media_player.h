// The browser's player: the music file decoded and played by Web Audio.
#pragma once

#include <cstdint>

#include "platform/queued_media_player.h"

namespace velmor::platform {

class WebApplication;

// Opening reads the file, refuses one that is no wave file at all, and has the browser decode it
// while the game goes on starting; a sound the browser cannot decode is reported when the music
// should start. The page makes its audio context at the player's first key or click, since
// browsers keep sound off until then; music asked for before it plays silently and ends on time
// all the same.
class WebMediaPlayer : public QueuedMediaPlayer {
public:
    explicit WebMediaPlayer(WebApplication& app);
    ~WebMediaPlayer() override;
    WebMediaPlayer(const WebMediaPlayer&) = delete;
    WebMediaPlayer& operator=(const WebMediaPlayer&) = delete;

    // The page reported that the playback `serial` of the sound `handle` ended.
    void MusicEnded(int handle, int serial);

protected:
    void OpenFile() override;
    bool StartPlayback() override;
    void StopPlayback() override;
    void CloseFile() override;

private:
    WebApplication& app_;
    // The decoded sound in the page, 0 when none.
    int handle_ = 0;
    int serial_ = 0;
};

}  // namespace velmor::platform
