// Writing a picture of TColor pixels to a PNG file, for screenshots.
#pragma once

#include <string>
#include <vector>

#include "platform/colors.h"

namespace velmor::platform {

// Writes width x height pixels, row-major, as an RGB PNG. Raises Error naming the file when the
// file cannot be written or the pixel count does not match the size.
void WritePng(const std::string& path, const std::vector<TColor>& pixels, int width, int height);

}  // namespace velmor::platform
