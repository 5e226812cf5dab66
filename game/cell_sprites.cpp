// The table from cell codes to sprite files.
#include "game/cell_sprites.h"

#include <array>
#include <cassert>

namespace velmor::game {
namespace {

// Sprite numbers 36 to 41 are punctuation, in this order.
constexpr std::array<std::uint8_t, 6> kPunctuation = {'!', '"', '%', '$', '-', '&'};
// The ten digits, the 26 letters and the punctuation: one sprite file each.
static_assert(10 + 26 + kPunctuation.size() == kSpriteFileCount, "every sprite file draws one cell code");

}  // namespace

int SpriteNumberOf(std::uint8_t code) {
    if (code >= '0' && code <= '9') {
        return code - '0';
    }
    if (code >= 'A' && code <= 'Z') {
        return code - 'A' + 10;
    }
    for (std::size_t i = 0; i < kPunctuation.size(); ++i) {
        if (kPunctuation[i] == code) {
            return 36 + static_cast<int>(i);
        }
    }
    return -1;
}

std::uint8_t CodeOfSprite(int number) {
    if (number >= 0 && number <= 9) {
        return static_cast<std::uint8_t>('0' + number);
    }
    if (number >= 10 && number <= 35) {
        return static_cast<std::uint8_t>('A' + number - 10);
    }
    if (number >= 36 && number < kSpriteFileCount) {
        return kPunctuation[number - 36];
    }
    return 0;
}

std::string SpriteFileName(int number) {
    assert(number >= 0 && number < kSpriteFileCount && "a sprite file's number has two digits");
    std::string name = "ab00.bmp";
    name[2] = static_cast<char>('0' + number / 10);
    name[3] = static_cast<char>('0' + number % 10);
    return name;
}

}  // namespace velmor::game
