// Plays one wave file and tells, once for every play request, when that playback is over.
#pragma once

#include <functional>
#include <string>

namespace velmor::platform {

// Why a playback ended, as its notification reports it.
enum class NotifyValue { Successful, Superseded, Aborted, Failure };

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    std::string FileName;

    // Opens FileName. On failure raises Error with the audio system's message and the file name,
    // and the player stays closed.
    virtual void Open() = 0;
    // Starts playing and returns the number of this play request (1, 2, ...). A request made when
    // the last playback has reached the end starts from the beginning; one made while it still
    // runs replaces it (the older request is notified as superseded) and the music goes on from
    // where it is. Raises Error when the player is not open, or when the music cannot start (the
    // request is then notified as failed).
    virtual int Play() = 0;
    // Stops any playback (its request is notified as aborted) and closes the file.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsPlaying() const = 0;

    // Called between handlers, once for every play request: its number and how it ended.
    std::function<void(int playRequest, NotifyValue value)> OnNotify;
};

}  // namespace velmor::platform
