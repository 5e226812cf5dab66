// The victory tune: a short synthesised fanfare written as a 16-bit PCM wave file.
#pragma once

#include <filesystem>
#include <vector>

namespace velmor::tools {

inline constexpr int kTuneSampleRate = 44100;
inline constexpr int kTuneChannels = 2;

// Interleaved stereo samples in -1..1. The same every time: there is no randomness in it.
std::vector<float> SynthesizeVictoryTune();

// Writes interleaved samples as a 16-bit PCM WAV file through libsndfile; throws
// std::runtime_error naming the file and libsndfile's reason on failure.
void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate, int channels);

}  // namespace velmor::tools
