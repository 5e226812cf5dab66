// Files for the event tests: small PCM wave files, and files no player can open.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/media_player.h"
#include "tests/support/scratch_dir.h"

namespace velmor::platform::testing {

// A 16-bit mono PCM wave file of `frames` silent samples at `rate` samples a second.
inline void WriteWav(const std::string& path, std::uint32_t rate, std::uint32_t frames) {
    std::vector<std::uint8_t> bytes;
    auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(four[i]));
    };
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
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files in `dir` that no player can open: one missing, one of text, one empty.
inline std::vector<std::string> UnopenableSoundFiles(const std::filesystem::path& dir) {
    const std::string garbage = (dir / "garbage.wav").string();
    std::ofstream(garbage) << "this is no sound at all";
    const std::string empty = (dir / "empty.wav").string();
    std::ofstream{empty};
    return {(dir / "missing.wav").string(), garbage, empty};
}

// Opening `name` raises an error that names the file and, after it, the audio library's problem,
// and leaves the player closed so that a play request raises too.
inline void ExpectOpenFails(MediaPlayer& player, const std::string& name) {
    player.FileName = name;
    try {
        player.Open();
        ADD_FAILURE() << "opening " << name << " must raise";
    } catch (const Error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(name), std::string::npos) << text;
        EXPECT_GT(text.size(), name.size() + 30) << text;
    }
    EXPECT_FALSE(player.IsOpen());
    EXPECT_THROW(player.Play(), Error);
}

}  // namespace velmor::platform::testing
