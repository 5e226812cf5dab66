// The game's icon in the sizes a desktop's icon theme asks for, as PNG files with transparency.
#pragma once

#include <array>
#include <filesystem>

#include <cairo.h>

namespace velmor::tools {

// The sizes installed under icons/hicolor/<N>x<N>/apps.
inline constexpr std::array<int, 8> kDesktopIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon's design on a 32 x 32 grid; the caller scales the context for every size but the
// smallest. Also the picture of the window icon.
void DrawIconDesign(cairo_t* cr);
// The smallest icon has a design of its own, drawn on its 16 x 16 pixels: reduced from the larger
// one, its letters and shading would blur into a smudge.
inline constexpr int kSmallIconSize = 16;
void DrawSmallIconDesign(cairo_t* cr);

// Writes <dir>/hicolor/<N>x<N>/apps/velmor.png for every size. Throws std::runtime_error naming
// the file or folder that could not be written.
void WriteDesktopIcons(const std::filesystem::path& dir);

}  // namespace velmor::tools
