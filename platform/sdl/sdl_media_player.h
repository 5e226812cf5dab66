// The real player: the music file played by SDL2_mixer on a channel of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/queued_media_player.h"

struct Mix_Chunk;

namespace velmor::platform {

class SdlApplication;

// The audio device is open only while some player's music plays: an open device keeps a thread
// of SDL's waking many times a second even when it plays silence. Opening the player reads and
// checks the file; playing opens the device, and the end of the music closes it again.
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
    // Lets go of the decoded music and, when no other player still plays, of the audio device.
    void LeaveDevice();

    SdlApplication& app_;
    // The music file as read by Open; decoded for the device each time the music starts.
    std::vector<std::uint8_t> file_;
    Mix_Chunk* chunk_ = nullptr;
    // Whether this player's music holds the audio device open.
    bool onDevice_ = false;
    int channel_ = -1;
    std::uint32_t serial_ = 0;
};

// Opens the audio device for the mixer, if it is not open. When the system has no usable sound
// device, SDL's silent driver stands in, so that the music keeps its time without being heard.
// Raises Error when not even that works.
void EnsureMixerOpen();

// Closes the audio device again, if EnsureMixerOpen opened it.
void CloseMixer();

// The event type through which the mixer's thread reports a finished channel.
std::uint32_t ChannelFinishedEventType();

}  // namespace velmor::platform
