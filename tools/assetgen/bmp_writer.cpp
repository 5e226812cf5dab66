// The BMP container around a Cairo surface's pixels: the two headers and padded bottom-up rows.
#include "tools/assetgen/bmp_writer.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace velmor::tools {
namespace {

// Turns a Cairo image surface into a 24-bit BMP file. ImageFromSurface copies the pixels out,
// EncodeBmp24 builds the complete file in memory, and WriteBmp24 puts those bytes on disk.
// Encoding comes before the file is opened, so an image the encoder refuses leaves an existing
// file untouched.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// 96 pixels per inch, the resolution the game's fonts assume, in pixels per metre.
constexpr std::uint32_t kPixelsPerMetre = 3780;

// Low byte first, as BMP wants it, whatever the machine's own byte order: 0x1234 becomes 34 12.
// Bits above the lower 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low half first: 3780, which is 0x0EC4, becomes C4 0E 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

RgbImage ImageFromSurface(cairo_surface_t* surface) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        throw std::runtime_error("ImageFromSurface: not an image surface");
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Both accepted formats use 32 bits per pixel, which the row loop below relies on.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
        throw std::runtime_error("ImageFromSurface: the surface is neither RGB24 nor ARGB32");
    }
    // Finishes pending drawing, so that the memory read below holds the final pixels.
    cairo_surface_flush(surface);
    RgbImage image;
    image.Width = cairo_image_surface_get_width(surface);
    image.Height = cairo_image_surface_get_height(surface);
    // In bytes, and possibly more than four times the width, so row starts must be computed from
    // it.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        // Cairo keeps each pixel as one native-endian 32-bit word, 0xAARRGGBB.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.Width; ++x) {
            // Clears the top byte, which is undefined in RGB24 and alpha in ARGB32. Black is then
            // exactly 0, as DrawPanelPicture needs when it looks for ink.
            image.Pixels[static_cast<std::size_t>(y) * image.Width + x] = row[x] & 0x00FFFFFFu;
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image) {
    // The count must match the size, or At would read outside the pixels in the loops below.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height) {
        throw std::runtime_error("EncodeBmp24: the image has no pixels or a wrong pixel count");
    }
    const auto width = static_cast<std::uint32_t>(image.Width);
    const auto height = static_cast<std::uint32_t>(image.Height);
    // Rounds up to a multiple of four: 5 pixels take 15 bytes and are stored in 16, while 4 pixels
    // take 12 and stay at 12.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    // The order and size of the fields from here to the pixels are fixed by the format; together
    // they must fill the 54 bytes that offset promises.
    out.push_back('B');
    out.push_back('M');
    PutU32(out, offset + pixelBytes);  // file size
    PutU32(out, 0);                    // two reserved words
    PutU32(out, offset);               // where the pixels start
    PutU32(out, kInfoHeaderSize);
    PutU32(out, width);
    PutU32(out, height);  // positive: the rows are stored from the bottom up
    PutU16(out, 1);       // planes
    PutU16(out, 24);      // bits per pixel
    PutU32(out, 0);       // no compression
    PutU32(out, pixelBytes);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, 0);  // no palette
    PutU32(out, 0);  // every colour matters

    for (int y = image.Height - 1; y >= 0; --y) {
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t pixel = image.At(x, y);
            // The lowest byte of 0x00RRGGBB is blue, so 0x00EC3630 is stored as 30 36 EC.
            out.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
            out.push_back(static_cast<std::uint8_t>((pixel >> 8) & 0xFF));
            out.push_back(static_cast<std::uint8_t>((pixel >> 16) & 0xFF));
        }
        // Fills the row up to rowBytes: one zero byte for a width of 5, none for a width of 4.
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

void WriteBmp24(const std::filesystem::path& path, const RgbImage& image) {
    const std::vector<std::uint8_t> bytes = EncodeBmp24(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw std::runtime_error("cannot create " + path.string());
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace velmor::tools
