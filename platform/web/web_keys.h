// Translating the browser's keyboard events into the Windows virtual-key codes and the Windows-1251
// characters the game's handlers expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/virtual_keys.h"

namespace velmor::platform {

// The virtual-key codes of a key from a KeyboardEvent's `code` (the key's place on the keyboard)
// and `key` (what the layout makes of it), never 0. As a Windows keyboard driver gives them:
// letters by their Latin meaning where the layout puts a Latin letter on the key and otherwise by
// the key's place, as the Cyrillic layouts keep the Latin codes; the digit row keeps its digits;
// keys that type no character (arrows, modifiers, function keys, the keypad without Num Lock) by
// what they are, so that a key the player has remapped acts as what it was made; a key that types
// ASCII punctuation gets that character's OEM code; every other key goes by its place with the
// codes of the US layout. A key without any code gets 255.
VirtualKeys WebVirtualKeysOf(std::string_view code, std::string_view key);

// The character a key-down types, as one Windows-1251 byte: the `key` when it is one character the
// code page holds and neither Ctrl nor Alt alone (Ctrl with Alt is AltGr) nor the Meta key is held; with Ctrl a
// letter types its control character (Ctrl+A is 1), as on Windows. Nothing otherwise.
std::optional<char> WebTypedCharacter(std::string_view key, std::uint16_t virtualKey, bool ctrl, bool alt, bool meta);

}  // namespace velmor::platform
