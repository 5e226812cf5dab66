// The size of the window's client area, the one picture the game draws: the platform's canvas
// is this big, and the game's layout is placed on it.
#pragma once

namespace velmor::common {

inline constexpr int kClientWidth = 692;
inline constexpr int kClientHeight = 533;

}  // namespace velmor::common
