// The silent player: reads the sound file's header for its length and keeps time on the virtual clock.
#include "platform/headless/headless_media_player.h"

#include <sndfile.h>

#include "platform/audio_file.h"
#include "platform/error.h"
#include "platform/headless/headless_application.h"

namespace velmor::platform {

// Registers with the application, whose clock then asks NextDue and calls EndDuePlayback. The
// destructor deregisters through the same reference, so the application must outlive the player.
HeadlessMediaPlayer::HeadlessMediaPlayer(HeadlessApplication& app) : QueuedMediaPlayer(app), app_(app) {
    app_.AddPlayer(this);
}

HeadlessMediaPlayer::~HeadlessMediaPlayer() { app_.RemovePlayer(this); }

void HeadlessMediaPlayer::OpenFile() {
    const std::string path = ResolveSoundPath(FileName);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        throw Error(SoundOpenErrorText(FileName, sf_strerror(nullptr)));
    }
    sf_close(file);
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        throw Error(SoundOpenErrorText(FileName, "the file holds no playable sound"));
    }
    const auto frames = static_cast<std::uint64_t>(info.frames);
    const auto rate = static_cast<std::uint64_t>(info.samplerate);
    // Rounds up, so even one frame lasts a millisecond: at 44100 Hz it gives (1000 + 44099) /
    // 44100 = 1.
    durationMs_ = (frames * 1000 + rate - 1) / rate;
}

bool HeadlessMediaPlayer::StartPlayback() {
    // No sound is produced: this end time is what NextDue reports and EndDuePlayback compares with
    // the clock. A file with no frames falls due at the current moment.
    endsAt_ = app_.NowMs() + durationMs_;
    return true;
}

std::optional<std::uint64_t> HeadlessMediaPlayer::NextDue() const {
    if (!IsPlaying()) {
        return std::nullopt;
    }
    return endsAt_;
}

void HeadlessMediaPlayer::EndDuePlayback(std::uint64_t now) {
    if (IsPlaying() && endsAt_ <= now) {
        PlaybackEnded();
    }
}

}  // namespace velmor::platform
