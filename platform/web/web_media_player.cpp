// Playing the music with Web Audio and reporting its end through the page's event queue.
#include "platform/web/web_media_player.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/audio_file.h"
#include "platform/error.h"
#include "platform/web/web_application.h"

extern "C" {
int velmor_web_sound_pending(const char* path);
int velmor_web_audio_open(const char* path);
void velmor_web_audio_problem(int handle, char* problem, int problemSize);
int velmor_web_audio_play(int handle, int serial);
void velmor_web_audio_stop(int handle);
void velmor_web_audio_close(int handle);
}

namespace velmor::platform {

namespace {

constexpr int kProblemSize = 512;

// A RIFF file of the WAVE form begins with "RIFF", its length and "WAVE".
constexpr std::size_t kWaveMarkSize = 12;

bool LooksLikeWave(const std::array<std::uint8_t, kWaveMarkSize>& start) {
    return std::memcmp(start.data(), "RIFF", 4) == 0 && std::memcmp(start.data() + 8, "WAVE", 4) == 0;
}

}  // namespace

WebMediaPlayer::WebMediaPlayer(WebApplication& app) : QueuedMediaPlayer(app), app_(app) { app_.AddPlayer(this); }

WebMediaPlayer::~WebMediaPlayer() {
    if (handle_ != 0) {
        // Closed without a notification: nobody is left to receive it.
        velmor_web_audio_close(handle_);
    }
    app_.RemovePlayer(this);
}

void WebMediaPlayer::OpenFile() {
    const std::string path = ResolveSoundPath(FileName);
    // A sound that the page is still putting together from its pack is one of the game's own, whole
    // once it is there; any other file is looked at now. Only its beginning is read here: the
    // browser reads and decodes the rest while the game goes on, and a file it cannot decode is
    // told when the music should start.
    if (velmor_web_sound_pending(path.c_str()) == 0) {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
        if (!file) {
            throw Error(SoundOpenErrorText(FileName, std::strerror(errno)));
        }
        std::array<std::uint8_t, kWaveMarkSize> start{};
        const std::size_t got = std::fread(start.data(), 1, start.size(), file.get());
        if (std::ferror(file.get())) {
            throw Error(SoundOpenErrorText(FileName, "the file cannot be read"));
        }
        if (got == 0) {
            throw Error(SoundOpenErrorText(FileName, "the file is empty"));
        }
        if (got < start.size() || !LooksLikeWave(start)) {
            throw Error(SoundOpenErrorText(FileName, "the file is not a wave file"));
        }
    }
    const int handle = velmor_web_audio_open(path.c_str());
    if (handle_ != 0) {
        velmor_web_audio_close(handle_);
    }
    handle_ = handle;
}

bool WebMediaPlayer::StartPlayback() {
    std::array<char, kProblemSize> problem{};
    velmor_web_audio_problem(handle_, problem.data(), kProblemSize);
    if (problem[0] != '\0') {
        throw Error(SoundOpenErrorText(FileName, problem.data()));
    }
    return velmor_web_audio_play(handle_, ++serial_) != 0;
}

void WebMediaPlayer::StopPlayback() { velmor_web_audio_stop(handle_); }

void WebMediaPlayer::CloseFile() {
    velmor_web_audio_close(handle_);
    handle_ = 0;
}

void WebMediaPlayer::MusicEnded(int handle, int serial) {
    if (handle != 0 && handle == handle_ && serial == serial_) {
        PlaybackEnded();
    }
}

}  // namespace velmor::platform
