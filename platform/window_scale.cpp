// Choosing and reading the window's factor, and placing the picture in the window.
#include "platform/window_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace velmor::platform {

namespace {

// Division that rounds toward minus infinity, for positions left of or above the picture.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::optional<double> ParseWindowScale(std::string_view text) {
    // Plain decimals only: no sign, exponent or blank, and "inf" or "nan" are no numbers here.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) {
        return std::nullopt;
    }
    double scale = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (!(scale >= kMinWindowScale && scale <= kMaxWindowScale)) {
        return std::nullopt;
    }
    return scale;
}

double FittingWindowScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight, int usableWidth,
                          int usableHeight) {
    if (clientWidth <= 0 || clientHeight <= 0) {
        return 1.0;
    }
    const double largest = std::min(static_cast<double>(usableWidth - frameWidth) / clientWidth,
                                    static_cast<double>(usableHeight - frameHeight) / clientHeight);
    if (largest >= 2.0) {
        return std::min(std::floor(largest), kMaxWindowScale);
    }
    return std::max(largest, kMinWindowScale);
}

Size ScaledSize(int width, int height, double scale) {
    return Size{static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))};
}

int KeepInside(int position, int size, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(position, areaStart + areaLength - size));
}

PictureRect FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return PictureRect{};
    }
    const std::int64_t pw = pictureWidth;
    const std::int64_t ph = pictureHeight;
    std::int64_t width = windowWidth;
    std::int64_t height = windowHeight;
    // The side that limits the picture is filled; the other is the picture's shape rounded to
    // the nearest pixel, so a window of exactly the picture's shape shows no border at all.
    if (windowWidth * ph <= windowHeight * pw) {
        height = std::clamp<std::int64_t>((2 * width * ph + pw) / (2 * pw), 1, windowHeight);
    } else {
        width = std::clamp<std::int64_t>((2 * height * pw + ph) / (2 * ph), 1, windowWidth);
    }
    return PictureRect{static_cast<int>((windowWidth - width) / 2), static_cast<int>((windowHeight - height) / 2),
                       static_cast<int>(width), static_cast<int>(height)};
}

int WindowToPicture(int windowPixel, int rectStart, int rectSize, int pictureSize) {
    if (rectSize <= 0) {
        return -1;
    }
    const std::int64_t offset = static_cast<std::int64_t>(windowPixel) - rectStart;
    return static_cast<int>(FloorDiv((2 * offset + 1) * pictureSize, 2 * static_cast<std::int64_t>(rectSize)));
}

int PictureToWindow(int picturePixel, int rectStart, int rectSize, int pictureSize) {
    if (pictureSize <= 0) {
        return rectStart;
    }
    return rectStart + static_cast<int>(FloorDiv((2 * static_cast<std::int64_t>(picturePixel) + 1) * rectSize,
                                                 2 * static_cast<std::int64_t>(pictureSize)));
}

}  // namespace velmor::platform
