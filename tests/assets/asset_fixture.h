// Helpers for the asset tests: small level files, reading files back, running the generator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tools/assetgen/bmp_writer.h"

namespace velmor::tools::testing {

using velmor::testing::ScratchDir;

// Writes a level file of `levels` levels with CR LF lines. Every level gets a small walled board
// and a water molecule ("2L3") unless `molecules` gives it other rows.
void WriteLevelFile(const std::filesystem::path& path, int levels,
                    const std::map<int, std::vector<std::string>>& molecules = {});

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// A picture file as the game's own loader reads it.
RgbImage LoadPicture(const std::filesystem::path& path);

// The first and last columns of a picture that hold anything but black, as x on the window when
// the picture is drawn at x; (x + width, x - 1) for an all black picture.
std::pair<int, int> InkedColumns(const RgbImage& image, int x);

// Runs the generator program with the arguments; returns its exit status, its error output in
// `errors`.
int RunGenerator(const std::string& arguments, std::string& errors);

}  // namespace velmor::tools::testing
