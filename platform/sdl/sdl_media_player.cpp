// Playing the music with SDL2_mixer and reporting its end on the main thread.
#include "platform/sdl/sdl_media_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio_file.h"
#include "platform/error.h"
#include "platform/sdl/sdl_application.h"

namespace velmor::platform {

namespace {

constexpr int kMaxChannels = 16;

// Which playback each channel holds. The mixer's thread reads it when the channel finishes;
// the main thread writes it before starting a playback there.
std::array<std::atomic<std::uint32_t>, kMaxChannels> channelSerials{};
std::atomic<std::uint32_t> finishedEventType{0};
int channelsInUse = 0;
bool mixerOpen = false;
// Players whose music is on the device now; the device closes when the last one leaves it.
int playersOnDevice = 0;

// Runs on the mixer's thread (or inside Mix_HaltChannel on the caller's): it only queues an
// event for the main loop, which is safe from any thread.
void OnChannelFinished(int channel) {
    SDL_Event event{};
    event.type = finishedEventType.load();
    event.user.code = channel;
    const std::uint32_t serial =
        channel >= 0 && channel < kMaxChannels ? channelSerials[static_cast<std::size_t>(channel)].load() : 0;
    event.user.data1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(serial));
    SDL_PushEvent(&event);
}

bool OpenSilentAudio() {
    // Chosen through the hint, so that the mixer's own start of the audio system picks it too.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

std::uint32_t ChannelFinishedEventType() {
    if (finishedEventType.load() == 0) {
        const std::uint32_t type = SDL_RegisterEvents(1);
        finishedEventType.store(type == static_cast<std::uint32_t>(-1) ? static_cast<std::uint32_t>(SDL_USEREVENT)
                                                                       : type);
    }
    return finishedEventType.load();
}

void EnsureMixerOpen() {
    if (mixerOpen) {
        return;
    }
    ChannelFinishedEventType();
    // The system's sound first; where it has none, or none that opens, the silent driver.
    const bool audioStarted = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioStarted || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        const std::string message = audioStarted ? Mix_GetError() : SDL_GetError();
        if (audioStarted) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (!OpenSilentAudio()) {
            throw Error("The audio device cannot be opened: " + message);
        }
        // Said once: the device is opened anew for every playback.
        static bool told = false;
        if (!told) {
            std::cerr << "velmor: no sound device (" << message << "); the music plays silently" << std::endl;
            told = true;
        }
    }
    Mix_AllocateChannels(kMaxChannels);
    Mix_ChannelFinished(OnChannelFinished);
    mixerOpen = true;
}

void CloseMixer() {
    if (mixerOpen) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixerOpen = false;
    }
}

SdlMediaPlayer::SdlMediaPlayer(SdlApplication& app) : QueuedMediaPlayer(app), app_(app) { app_.AddPlayer(this); }

SdlMediaPlayer::~SdlMediaPlayer() {
    if (onDevice_) {
        // Halted without a notification: nobody is left to receive it.
        ++serial_;
        channelSerials[static_cast<std::size_t>(channel_)].store(serial_);
        Mix_HaltChannel(channel_);
        LeaveDevice();
    }
    app_.RemovePlayer(this);
}

void SdlMediaPlayer::OpenFile() {
    if (channel_ < 0) {
        if (channelsInUse >= kMaxChannels) {
            throw Error(SoundOpenErrorText(FileName, "too many players are open"));
        }
        channel_ = channelsInUse++;
    }
    const std::string path = ResolveSoundPath(FileName);
    // Opened here rather than by the mixer, whose message for a missing file does not say why.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        throw Error(SoundOpenErrorText(FileName, SDL_GetError()));
    }
    // SDL reads memory of at most INT_MAX bytes; no music of the game comes near that.
    const Sint64 size = SDL_RWsize(file);
    const char* problem = size < 0                                 ? "the file cannot be read"
                          : size == 0                              ? "the file is empty"
                          : size > std::numeric_limits<int>::max() ? "the file is too large"
                                                                   : nullptr;
    std::vector<std::uint8_t> bytes;
    if (problem == nullptr) {
        bytes.resize(static_cast<std::size_t>(size));
        if (SDL_RWread(file, bytes.data(), bytes.size(), 1) != 1) {
            problem = "the file cannot be read";
        }
    }
    SDL_RWclose(file);
    if (problem != nullptr) {
        throw Error(SoundOpenErrorText(FileName, problem));
    }
    // Decoded once here, with SDL's own wave reader that the mixer uses too, so that a file
    // that is no playable wave is reported when the player opens, not when the music should
    // start. The device's format is not known yet, so the samples are not kept.
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &samples, &length) ==
        nullptr) {
        throw Error(SoundOpenErrorText(FileName, SDL_GetError()));
    }
    SDL_FreeWAV(samples);
    file_ = std::move(bytes);
}

bool SdlMediaPlayer::StartPlayback() {
    EnsureMixerOpen();
    onDevice_ = true;
    ++playersOnDevice;
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(file_.data(), static_cast<int>(file_.size())), 1);
    if (chunk_ == nullptr) {
        const std::string problem = Mix_GetError();
        LeaveDevice();
        throw Error(SoundOpenErrorText(FileName, problem));
    }
    // The serial is in place before the mixer can report this playback's end.
    channelSerials[static_cast<std::size_t>(channel_)].store(++serial_);
    if (Mix_PlayChannel(channel_, chunk_, 0) < 0) {
        LeaveDevice();
        return false;
    }
    return true;
}

void SdlMediaPlayer::StopPlayback() {
    Mix_HaltChannel(channel_);
    LeaveDevice();
}

void SdlMediaPlayer::CloseFile() { std::vector<std::uint8_t>().swap(file_); }

void SdlMediaPlayer::LeaveDevice() {
    if (!onDevice_) {
        return;
    }
    if (chunk_ != nullptr) {
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
    }
    onDevice_ = false;
    if (--playersOnDevice == 0) {
        CloseMixer();
    }
}

void SdlMediaPlayer::ChannelFinished(int channel, std::uint32_t serial) {
    if (channel == channel_ && serial == serial_) {
        PlaybackEnded();
        LeaveDevice();
    }
}

}  // namespace velmor::platform
