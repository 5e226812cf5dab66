// The silent player of the headless backend: playback lasts as long as the file's sound data.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/queued_media_player.h"

namespace velmor::platform {

class HeadlessApplication;

class HeadlessMediaPlayer : public QueuedMediaPlayer {
public:
    explicit HeadlessMediaPlayer(HeadlessApplication& app);
    ~HeadlessMediaPlayer() override;

    // The length of the open file's sound, in milliseconds (rounded up).
    std::uint64_t DurationMs() const { return durationMs_; }

    // For the application's clock: when the running playback reaches its end, and ending it.
    std::optional<std::uint64_t> NextDue() const;
    void EndDuePlayback(std::uint64_t now);

protected:
    void OpenFile() override;
    bool StartPlayback() override;
    void StopPlayback() override {}
    void CloseFile() override {}

private:
    HeadlessApplication& app_;
    std::uint64_t durationMs_ = 0;
    std::uint64_t endsAt_ = 0;
};

}  // namespace velmor::platform
