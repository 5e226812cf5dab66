// The whole-number factor by which the real window enlarges the form's picture on screen.
#pragma once

#include <optional>
#include <string_view>

namespace velmor::platform {

inline constexpr int kMinWindowScale = 1;
inline constexpr int kMaxWindowScale = 4;

// Reads a scale given by the player, "1" to "4" with nothing around it; anything else is no scale.
std::optional<int> ParseWindowScale(std::string_view text);

// The largest scale up to kMaxWindowScale at which a window of clientWidth x clientHeight pixels,
// together with its frame, fits into the usable area of a display; 1 where not even that fits.
int FittingWindowScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight, int usableWidth,
                       int usableHeight);

// A pointer position on the enlarged window as a position on the form's picture. Positions left
// of or above the window (a button released outside it) stay outside the picture.
constexpr int WindowToClient(int windowPixel, int scale) {
    return windowPixel >= 0 ? windowPixel / scale : -((-windowPixel + scale - 1) / scale);
}

}  // namespace velmor::platform
