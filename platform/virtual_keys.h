// What the backends' key tables share about Windows virtual-key codes (which common/key_codes.h holds).
#pragma once

#include <array>
#include <cstdint>

#include "common/key_codes.h"

namespace velmor::platform {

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
        case U';': return keys::kKeySemicolon;
        case U'=':
        case U'+': return keys::kKeyEquals;
        case U',': return keys::kKeyComma;
        case U'-': return keys::kKeyMinus;
        case U'.': return keys::kKeyPeriod;
        case U'/': return keys::kKeySlash;
        case U'`': return keys::kKeyGrave;
        case U'[': return keys::kKeyLeftBracket;
        case U'\\': return keys::kKeyBackslash;
        case U']': return keys::kKeyRightBracket;
        case U'\'': return keys::kKeyQuote;
        default: return 0;
    }
}

}  // namespace velmor::platform
