// The real player: the music file played by SDL2_mixer on a channel of its own.
#pragma once

#include <cstdint>

#include "platform/queued_media_player.h"

struct Mix_Chunk;

namespace velmor::platform {

class SdlApplication;

class SdlMediaPlayer : public QueuedMediaPlayer {
public:
    explicit SdlMediaPlayer(SdlApplication& app);
    ~SdlMediaPlayer() override;

    // The mixer reported, through the event queue, that a playback on `channel` ended; `serial`
    // tells which playback it was.
    void ChannelFinished(int channel, std::uint32_t serial);

protected:
    void OpenFile() override;
    bool StartPlayback() override;
    void StopPlayback() override;
    void CloseFile() override;

private:
    SdlApplication& app_;
    Mix_Chunk* chunk_ = nullptr;
    int channel_ = -1;
    std::uint32_t serial_ = 0;
};

// Opens the audio device for the mixer once per process. When the system has no usable sound
// device, SDL's silent driver stands in, so that the music keeps its time without being heard.
// Raises Error when not even that works.
void EnsureMixerOpen();

// Closes the audio device again, if EnsureMixerOpen opened it.
void CloseMixer();

// The event type through which the mixer's thread reports a finished channel.
std::uint32_t ChannelFinishedEventType();

}  // namespace velmor::platform
