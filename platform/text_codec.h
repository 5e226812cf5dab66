// Conversion between the game's Windows-1251 bytes and Unicode, done only at the platform's edge.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::platform {

// The Unicode character of one Windows-1251 byte. The one unassigned byte (0x98) maps to U+FFFD.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a Unicode character, or nothing when the code page cannot hold it.
std::optional<unsigned char> UnicodeToCp1251(char32_t ch);

// Decodes UTF-8 text. Malformed sequences give U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// Windows-1251 text to UTF-8, for drawing, JSON output and messages.
std::string Cp1251ToUtf8(std::string_view text);

// UTF-8 text to Windows-1251. Characters the code page cannot hold are left out; `refused`,
// when given, tells whether any was.
std::string Utf8ToCp1251(std::string_view utf8, bool* refused = nullptr);

}  // namespace velmor::platform
