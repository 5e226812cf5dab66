// Writes the whole set of generated game files into one folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmor::tools {

struct AssetOptions {
    std::filesystem::path LevelFile;
    std::filesystem::path OutDir;
    // When not empty, a PNG copy of every picture goes here too, for the documentation.
    std::filesystem::path PreviewDir;
};

// The 74 bitmaps the game loads, the icon and the music.
std::vector<std::string> AssetFileNames();
// The larger versions of the 74 bitmaps (see platform::DetailFileName), at the factors from 2 up
// to kLargestFactor, which a screen that shows the picture larger draws from.
inline constexpr int kLargestFactor = 4;
std::vector<std::string> DetailFileNames();

// Writes every file of the set. Throws std::runtime_error with a message that names the file
// and the problem; the molecules are read before anything is written, so a bad level file
// leaves the folder as it was.
void GenerateAssets(const AssetOptions& options);

}  // namespace velmor::tools
