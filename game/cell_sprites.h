// Which sprite file is drawn for each cell code.
#pragma once

#include <cstdint>
#include <string>

namespace velmor::game {

inline constexpr int kSpriteFileCount = 42;

// The sprite file number (0 to 41) drawn for a cell code, or -1 for a code without a sprite:
// "0" and "1" are 0 and 1, digits their value, "A" to "Z" 10 to 35, then "!" 36, the double quote
// 37, "%" 38, "$" 39, "-" 40, "&" 41. Note that "%" and "$" are crossed against their
// character order.
int SpriteNumberOf(std::uint8_t code);

// The code drawn by a sprite file number, the inverse of SpriteNumberOf.
std::uint8_t CodeOfSprite(int number);

// "ab00.bmp" to "ab41.bmp".
std::string SpriteFileName(int number);

}  // namespace velmor::game
