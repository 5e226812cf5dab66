// Choosing and reading the window's scale.
#include "platform/window_scale.h"

namespace velmor::platform {

// A scale is written as one digit.
static_assert(1 <= kMinWindowScale && kMinWindowScale <= kMaxWindowScale && kMaxWindowScale <= 9,
              "every scale is one digit from 1 up");

std::optional<int> ParseWindowScale(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' + kMinWindowScale || text[0] > '0' + kMaxWindowScale) {
        return std::nullopt;
    }
    return text[0] - '0';
}

int FittingWindowScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight, int usableWidth,
                       int usableHeight) {
    for (int scale = kMaxWindowScale; scale > kMinWindowScale; --scale) {
        if (clientWidth * scale + frameWidth <= usableWidth && clientHeight * scale + frameHeight <= usableHeight) {
            return scale;
        }
    }
    return kMinWindowScale;
}

}  // namespace velmor::platform
