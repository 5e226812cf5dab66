// The names of the files the game reads from its directory besides the level file and the score
// file, and the order of the pictures in the game's Sprites array.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace velmor::game {

inline constexpr const char* kButtonFileName = "button.bmp";
inline constexpr const char* kTitleFileName = "dazodar.bmp";
inline constexpr const char* kFinishFileName = "finish.bmp";
inline constexpr const char* kIconFileName = "velmor_icon.bmp";
inline constexpr const char* kMusicFileName = "dazodar.wav";

// The molecule pictures are numbered 1 to 25 and 40 to 43.
std::span<const int> MoleculePictureNumbers();
// "for07.bmp" for picture 7.
std::string MoleculePictureFileName(int picture);

// The game keeps its pictures in Sprites[1] to Sprites[71]: 1 to 42 the cell sprites ab00.bmp to
// ab41.bmp, 43 to 67 the molecule pictures 1 to 25, 68 to 71 the pictures 40 to 43.
inline constexpr int kSpritesCount = 71;
std::string SpritesFileName(int index);
int SpritesIndexOfPicture(int picture);

// Every bitmap the game loads at startup, in its load order: Sprites 1 to 71, then the chooser
// buttons, the title and the finish picture.
std::vector<std::string> BitmapFileNames();

}  // namespace velmor::game
