// Synthesises the victory fanfare: an FM lead over an additive pad and bass, with a small reverb.
#include "tools/assetgen/music.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace velmor::tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 60.0 / 138.0;  // seconds per beat
constexpr double kLength = 5.0;         // seconds, the reverb tail and the fade included
constexpr double kFadeOut = 0.7;        // the last seconds fade to silence along a half cosine

struct Note {
    int Midi;       // note number, 60 is middle C
    double Start;   // in beats
    double Length;  // in beats
    double Gain;
};

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack, decay to a sustain level, release after the note's end: the usual four-stage envelope.
double Envelope(double t, double held, double attack, double decay, double sustain, double release) {
    if (t < 0) {
        return 0;
    }
    double level;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    if (t > held) {
        const double levelAtRelease = Envelope(held, held + 1, attack, decay, sustain, release);
        const double r = (t - held) / release;
        return r >= 1 ? 0 : levelAtRelease * (1 - r) * (1 - r);
    }
    return level;
}

// C major rising to the octave over C - F - G - C.
constexpr std::array kMelody = {
    Note{67, 0.0, 0.5, 0.8},  Note{72, 0.5, 0.5, 0.85}, Note{76, 1.0, 0.5, 0.9},   Note{79, 1.5, 1.0, 1.0},
    Note{81, 2.5, 0.5, 0.85}, Note{77, 3.0, 0.5, 0.8},  Note{81, 3.5, 0.5, 0.9},   Note{79, 4.0, 0.5, 0.85},
    Note{83, 4.5, 0.5, 0.9},  Note{86, 5.0, 0.75, 1.0}, Note{83, 5.75, 0.25, 0.8}, Note{84, 6.0, 3.6, 1.05},
};
constexpr std::array kChords = {
    std::array{60, 64, 67},
    std::array{60, 65, 69},
    std::array{59, 62, 67},
    std::array{60, 64, 67},
};
constexpr std::array kChordStarts = {0.0, 2.0, 4.0, 6.0};
constexpr std::array kChordLengths = {2.0, 2.0, 2.0, 3.8};
constexpr std::array kBass = {48, 41, 43, 36};
// A sparkle of high bell notes over the last chord.
constexpr std::array kSparkle = {
    Note{96, 6.0, 0.3, 0.30},
    Note{91, 6.25, 0.3, 0.26},
    Note{88, 6.5, 0.3, 0.24},
    Note{84, 6.75, 0.3, 0.22},
};

struct Stereo {
    double Left;
    double Right;
};

// Adds one voice into the mix: `voice` gives the stereo sample at t seconds after the voice
// starts, for as long as it sounds (its release included).
template <typename Voice>
void MixVoice(std::vector<double>& left, std::vector<double>& right, double startSeconds, double seconds, Voice voice) {
    const auto first = static_cast<std::size_t>(startSeconds * kTuneSampleRate);
    const auto count = static_cast<std::size_t>(seconds * kTuneSampleRate);
    for (std::size_t i = 0; i < count && first + i < left.size(); ++i) {
        const Stereo s = voice(static_cast<double>(i) / kTuneSampleRate);
        left[first + i] += s.Left;
        right[first + i] += s.Right;
    }
}

// A brass-like lead: frequency modulation at twice the pitch, its index falling after the attack
// so that each note starts bright and mellows, with a gentle vibrato on the long notes.
void AddLead(std::vector<double>& left, std::vector<double>& right, const Note& note) {
    const double f = Frequency(note.Midi);
    const double held = note.Length * kBeat;
    double phase = 0;
    MixVoice(left, right, note.Start * kBeat, held + 0.35, [&](double t) {
        const double env = Envelope(t, held, 0.012, 0.18, 0.62, 0.3);
        const double index = 0.6 + 2.2 * std::exp(-t * 9.0);
        const double vibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.4);
        phase += 2 * kPi * f * vibrato / kTuneSampleRate;
        const double s = std::sin(phase + index * std::sin(2 * phase)) * env * note.Gain * 0.32;
        return Stereo{s * 0.85, s};
    });
}

// A bell: inharmonic FM ratio and a long exponential decay.
void AddBell(std::vector<double>& left, std::vector<double>& right, const Note& note, double pan) {
    const double f = Frequency(note.Midi);
    MixVoice(left, right, note.Start * kBeat, 2.0, [&](double t) {
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * 2.6);
        const double s = std::sin(2 * kPi * f * t + 1.4 * std::exp(-t * 4) * std::sin(2 * kPi * f * 3.5 * t)) * env *
                         note.Gain * 0.3;
        return Stereo{s * (1 - pan), s * pan};
    });
}

// A soft pad: six harmonics falling off gently, two voices a few cents apart, one on each side.
void AddPad(std::vector<double>& left, std::vector<double>& right, int midi, double startBeat, double lengthBeats) {
    const double f = Frequency(midi);
    const double held = lengthBeats * kBeat;
    MixVoice(left, right, startBeat * kBeat, held + 0.5, [&](double t) {
        const double env = Envelope(t, held, 0.07, 0.4, 0.7, 0.45);
        Stereo s{0, 0};
        for (int h = 1; h <= 6; ++h) {
            const double amp = 1.0 / std::pow(h, 1.6);
            s.Left += amp * std::sin(2 * kPi * f * h * 0.9983 * t);
            s.Right += amp * std::sin(2 * kPi * f * h * 1.0017 * t + 0.7);
        }
        return Stereo{s.Left * env * 0.055, s.Right * env * 0.055};
    });
}

// A round bass: a sine with a little second harmonic and a plucked decay.
void AddBass(std::vector<double>& left, std::vector<double>& right, int midi, double startBeat, double lengthBeats) {
    const double f = Frequency(midi);
    const double held = lengthBeats * kBeat;
    MixVoice(left, right, startBeat * kBeat, held + 0.3, [&](double t) {
        const double env = Envelope(t, held, 0.01, 0.6, 0.45, 0.25);
        const double s = (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t)) * env * 0.24;
        return Stereo{s, s};
    });
}

// A small room: four feedback combs in parallel, then two all-pass filters (Schroeder's layout).
std::vector<double> Reverb(const std::vector<double>& dry, int spread) {
    constexpr std::array kCombDelays = {1557, 1617, 1491, 1422};
    constexpr std::array kAllPassDelays = {225, 556};
    std::vector<double> wet(dry.size(), 0.0);
    for (int delay : kCombDelays) {
        const auto d = static_cast<std::size_t>(delay + spread);
        std::vector<double> line(d, 0.0);
        double damp = 0;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            const double out = line[i % d];
            damp = out * 0.7 + damp * 0.3;
            line[i % d] = dry[i] + damp * 0.78;
            wet[i] += out * 0.25;
        }
    }
    for (int delay : kAllPassDelays) {
        const auto d = static_cast<std::size_t>(delay + spread / 2);
        std::vector<double> line(d, 0.0);
        for (std::size_t i = 0; i < wet.size(); ++i) {
            const double buffered = line[i % d];
            const double out = -wet[i] + buffered;
            line[i % d] = wet[i] + buffered * 0.5;
            wet[i] = out;
        }
    }
    return wet;
}

}  // namespace

std::vector<float> SynthesizeVictoryTune() {
    const auto frames = static_cast<std::size_t>(kLength * kTuneSampleRate);
    std::vector<double> left(frames, 0.0);
    std::vector<double> right(frames, 0.0);
    for (const Note& note : kMelody) {
        AddLead(left, right, note);
    }
    for (std::size_t c = 0; c < kChords.size(); ++c) {
        for (int midi : kChords[c]) {
            AddPad(left, right, midi, kChordStarts[c], kChordLengths[c]);
        }
        AddBass(left, right, kBass[c], kChordStarts[c], kChordLengths[c]);
    }
    for (std::size_t i = 0; i < kSparkle.size(); ++i) {
        AddBell(left, right, kSparkle[i], i % 2 == 0 ? 0.3 : 0.7);
    }

    const std::vector<double> wetLeft = Reverb(left, 0);
    const std::vector<double> wetRight = Reverb(right, 23);
    double peak = 1e-9;
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = left[i] * 0.82 + wetLeft[i] * 0.3;
        right[i] = right[i] * 0.82 + wetRight[i] * 0.3;
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }

    // Peak at -1 dBFS; a 5 ms fade in and the long fade out make both ends start and stop at zero.
    const double gain = 0.89 / peak;
    const double fadeInFrames = 0.005 * kTuneSampleRate;
    const double fadeOutFrames = kFadeOut * kTuneSampleRate;
    std::vector<float> samples(frames * kTuneChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        double g = gain * std::min(1.0, static_cast<double>(i) / fadeInFrames);
        const double fromEnd = static_cast<double>(frames - 1 - i);
        if (fromEnd < fadeOutFrames) {
            g *= 0.5 - 0.5 * std::cos(kPi * fromEnd / fadeOutFrames);
        }
        samples[2 * i] = static_cast<float>(left[i] * g);
        samples[2 * i + 1] = static_cast<float>(right[i] * g);
    }
    return samples;
}

void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, int channels) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot create " + path.string() + ": " + sf_strerror(nullptr));
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    std::string error = written == frames ? "" : sf_strerror(file);
    if (sf_close(file) != 0 && error.empty()) {
        error = "closing failed";
    }
    if (!error.empty()) {
        throw std::runtime_error("cannot write " + path.string() + ": " + error);
    }
}

}  // namespace velmor::tools
