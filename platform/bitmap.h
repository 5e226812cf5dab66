// A picture loaded from a BMP file, drawn at its own size by the canvas.
#pragma once

#include <cassert>
#include <string>
#include <vector>

#include "platform/colors.h"

namespace velmor::platform {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, std::vector<TColor> pixels);

    // Loads a BMP file by plain name (so from the current directory). On failure raises Error,
    // whose text names the file and the problem, and leaves the bitmap as it was. Only regular
    // files are read, and pictures of more than 4096 pixels either way are refused.
    void LoadFromFile(const std::string& fileName);

    bool Empty() const { return width_ == 0 || height_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major, Width() x Height(), each a TColor.
    const std::vector<TColor>& Pixels() const { return pixels_; }
    TColor PixelAt(int x, int y) const {
        assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "a pixel of the picture");
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
};

// The picture scaled down, each new pixel the average of the pixels it covers, so that neither
// side is longer than maxSide; the proportions stay. A picture that fits is returned as it is.
Bitmap ShrinkToFit(const Bitmap& source, int maxSide);

}  // namespace velmor::platform
