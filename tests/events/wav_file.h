// Writes small PCM wave files for the player tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace velmor::platform::testing {

// A 16-bit mono PCM wave file of `frames` silent samples at `rate` samples a second.
inline void WriteWav(const std::string& path, std::uint32_t rate, std::uint32_t frames) {
    std::vector<std::uint8_t> bytes;
    auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t dataSize = frames * 2;
    text("RIFF");
    u32(36 + dataSize);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataSize);
    bytes.resize(bytes.size() + dataSize, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velmor::platform::testing
