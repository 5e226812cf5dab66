// What the backends' key tables share about Windows virtual-key codes.
#pragma once

#include <array>
#include <cstdint>

namespace velmor::platform {

// The code Windows reports for a key it has no virtual-key code for.
inline constexpr std::uint16_t kUnknownVirtualKey = 255;

// The key-downs one key press makes, in order (its key-ups come in the reverse order): one code,
// or Ctrl then Alt for AltGr, as Windows reports it.
struct VirtualKeys {
    std::array<std::uint16_t, 2> Codes{};
    int Count = 0;
};

// The OEM code of a key that types this ASCII punctuation character, as the Windows layouts give
// it whatever the key's place; 0 for other characters.
constexpr std::uint16_t OemCodeOfPunctuation(char32_t c) {
    switch (c) {
        case U';': return 186;
        case U'=':
        case U'+': return 187;
        case U',': return 188;
        case U'-': return 189;
        case U'.': return 190;
        case U'/': return 191;
        case U'`': return 192;
        case U'[': return 219;
        case U'\\': return 220;
        case U']': return 221;
        case U'\'': return 222;
        default: return 0;
    }
}

}  // namespace velmor::platform
