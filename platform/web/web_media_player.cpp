// Playing the music with Web Audio and reporting its end through the page's event queue.
#include "platform/web/web_media_player.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_file.h"
#include "platform/error.h"
#include "platform/web/web_application.h"

extern "C" {
int velmor_web_audio_open(const std::uint8_t* bytes, int length);
void velmor_web_audio_problem(int handle, char* problem, int problemSize);
int velmor_web_audio_play(int handle, int serial);
void velmor_web_audio_stop(int handle);
void velmor_web_audio_close(int handle);
}

namespace velmor::platform {

namespace {

constexpr int kProblemSize = 512;

// A RIFF file of the WAVE form: "RIFF", its length, "WAVE".
bool LooksLikeWave(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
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
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        throw Error(SoundOpenErrorText(FileName, std::strerror(errno)));
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk{};
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    if (std::ferror(file.get())) {
        throw Error(SoundOpenErrorText(FileName, "the file cannot be read"));
    }
    if (bytes.empty()) {
        throw Error(SoundOpenErrorText(FileName, "the file is empty"));
    }
    // The browser decodes the sound while the game goes on starting; a file that is no wave at all
    // is told now, one the browser cannot decode when the music should start.
    if (!LooksLikeWave(bytes)) {
        throw Error(SoundOpenErrorText(FileName, "the file is not a wave file"));
    }
    const int handle = velmor_web_audio_open(bytes.data(), static_cast<int>(bytes.size()));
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
