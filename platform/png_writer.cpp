// PNG output through libpng's simplified writing interface.
#include "platform/png_writer.h"

#include <png.h>

#include <cstdint>

#include "platform/error.h"

namespace velmor::platform {

// Unpacks the pixels into a byte buffer of red, green and blue without row padding, then hands it
// to libpng in a single call; both ways of failing raise Error with the path in front.
void WritePng(const std::string& path, const std::vector<TColor>& pixels, int width, int height) {
    // The signs are tested first because a negative size cast to size_t would become huge;
    // multiplying as size_t keeps the product out of int range limits.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw Error(path + ": cannot write PNG (pixel count does not match " + std::to_string(width) + " x " +
                    std::to_string(height) + ")");
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (TColor pixel : pixels) {
        rgb.push_back(RedOf(pixel));
        rgb.push_back(GreenOf(pixel));
        rgb.push_back(BlueOf(pixel));
    }
    // Zeroed so that libpng finds no leftover state in the fields not set below.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The row stride matches the unpadded buffer: 640 pixels take 1920 bytes.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        const std::string reason = image.message[0] ? image.message : "unknown error";
        png_image_free(&image);
        throw Error(path + ": cannot write PNG (" + reason + ")");
    }
}

}  // namespace velmor::platform
