// One notification for every play request: ended, replaced by a newer one, broken off, or failed.
#include "platform/queued_media_player.h"

#include "platform/application.h"
#include "platform/error.h"

namespace velmor::platform {

void QueuedMediaPlayer::Open() {
    if (open_) {
        Close();
    }
    OpenFile();
    open_ = true;
}

int QueuedMediaPlayer::Play() {
    if (!open_) {
        throw Error("The music player is not open: cannot play \"" + FileName + "\"");
    }
    const int request = ++requests_;
    if (playing_) {
        // The running playback goes on from where it is; only its request changes hands.
        Notify(currentRequest_, NotifyValue::Superseded);
        currentRequest_ = request;
        return request;
    }
    // Not playing means the last playback reached its end (or none ran yet): rewind.
    currentRequest_ = request;
    playing_ = true;
    bool started = false;
    try {
        started = StartPlayback();
    } catch (...) {
        // The request is still answered, and the player is ready for the next one.
        playing_ = false;
        Notify(request, NotifyValue::Failure);
        throw;
    }
    if (!started) {
        playing_ = false;
        Notify(request, NotifyValue::Failure);
    }
    return request;
}

void QueuedMediaPlayer::Close() {
    if (!open_) {
        return;
    }
    if (playing_) {
        // Marked first, so that a report of the halted playback is not taken for its normal end.
        playing_ = false;
        Notify(currentRequest_, NotifyValue::Aborted);
        StopPlayback();
    }
    CloseFile();
    open_ = false;
}

void QueuedMediaPlayer::PlaybackEnded() {
    if (playing_) {
        playing_ = false;
        Notify(currentRequest_, NotifyValue::Successful);
    }
}

void QueuedMediaPlayer::Notify(int request, NotifyValue value) {
    app_.Post([this, alive = alive_, request, value] {
        if (*alive && OnNotify) {
            OnNotify(request, value);
        }
    });
}

}  // namespace velmor::platform
