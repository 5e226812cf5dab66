// Writes 24-bit bottom-up BMP files from opaque RGB pixels, such as a Cairo image surface holds.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmor::tools {

// An opaque picture, row-major from the top, each pixel 0x00RRGGBB.
struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// Copies the pixels of a Cairo image surface (RGB24 or ARGB32; alpha is ignored, so draw opaque).
RgbImage ImageFromSurface(cairo_surface_t* surface);

// The whole file: BITMAPFILEHEADER, BITMAPINFOHEADER, then the rows from the bottom up, three
// bytes per pixel in blue-green-red order, each row padded to a multiple of four bytes.
std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image);

// Writes EncodeBmp24's bytes to a file; throws std::runtime_error naming the file on failure.
void WriteBmp24(const std::filesystem::path& path, const RgbImage& image);

}  // namespace velmor::tools
