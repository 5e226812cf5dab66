// Colour values as the game names them: 0x00BBGGRR, red in the lowest byte.
#pragma once

#include <cstdint>

namespace velmor::platform {

using TColor = std::uint32_t;

// The top byte stays zero, so a colour built here can go to FillRect without the 0x00FFFFFF mask;
// RGB(0, 0, 128) gives 0x00800000.
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr std::uint8_t RedOf(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
// The mask drops the blue that the shift leaves above green: 0x00C08040 shifts to 0xC080 and
// yields 0x80.
constexpr std::uint8_t GreenOf(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// Equals 0, which lets TakeClientAreaBuffer clear a reused buffer with memset.
inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clWhite = RGB(255, 255, 255);
inline constexpr TColor clGray = RGB(128, 128, 128);
inline constexpr TColor clSilver = RGB(192, 192, 192);
inline constexpr TColor clRed = RGB(255, 0, 0);
inline constexpr TColor clLime = RGB(0, 255, 0);
inline constexpr TColor clBlue = RGB(0, 0, 255);
inline constexpr TColor clYellow = RGB(255, 255, 0);
inline constexpr TColor clAqua = RGB(0, 255, 255);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clWindowText = clBlack;

}  // namespace velmor::platform
