// The built-in table of the levels: each one's name on the side panel and the molecule picture it
// shows there. The game draws from it, the generator draws the pictures it names, and the level
// checker asks that levels sharing a picture share their molecule.
#pragma once

#include <span>

namespace velmor::game {

inline constexpr int kNamedLevelCount = 44;
// A name stands on one line at y kNameLowerY, or on two, the first at y kNameUpperY.
inline constexpr int kNameUpperY = 300;
inline constexpr int kNameLowerY = 320;

struct LevelEntry {
    int Level = 0;
    const char* UpperName = nullptr;  // nullptr for a one-line name
    int UpperX = 0;
    const char* LowerName = nullptr;
    int LowerX = 0;
    int Picture = 0;   // the molecule picture's number: forNN.bmp
    int PictureX = 0;  // its x; its top is at kMoleculePictureTop
};

// Levels 1 to 44, in order.
std::span<const LevelEntry> LevelEntries();
// The entry of a level, or nullptr for a level outside 1 to 44.
const LevelEntry* LevelEntryOf(int level);

}  // namespace velmor::game
