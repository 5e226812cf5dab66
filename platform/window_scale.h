// The window's size: the factor a player asks for, the size a new window takes on a display, and
// where the form's picture stands in a window of any size.
#pragma once

#include <optional>
#include <string_view>

namespace velmor::platform {

// The factors a player may ask for. Below half size the text can no longer be read; eight times
// fills the largest displays.
inline constexpr double kMinWindowScale = 0.5;
inline constexpr double kMaxWindowScale = 8.0;

// Reads a factor given by the player: a decimal number such as "2" or "1.5", from
// kMinWindowScale to kMaxWindowScale, with nothing around it; anything else is no factor.
std::optional<double> ParseWindowScale(std::string_view text);

// The factor a new window takes on a display whose usable area (without its panels) is
// usableWidth x usableHeight, leaving room for a frame of frameWidth x frameHeight: the largest
// whole factor from 2 up that fits, whose pixels stay exact squares; where not even 2 fits, the
// largest factor that does, down to kMinWindowScale.
double FittingWindowScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight, int usableWidth,
                          int usableHeight);

struct Size {
    int Width = 0;
    int Height = 0;
    bool operator==(const Size&) const = default;
};

// The size of a picture of width x height pixels enlarged by `scale`, rounded to whole pixels.
Size ScaledSize(int width, int height, double scale);

// Where a window of `size` pixels along one axis stands so that it lies inside an area from
// areaStart, areaLength long: at `position` when it fits there, else moved just far enough, and
// at the area's start when it is longer than the area.
int KeepInside(int position, int size, int areaStart, int areaLength);

// Where a picture stands in a window: as large as the window allows with its shape kept, centred.
struct PictureRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const PictureRect&) const = default;
};

PictureRect FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// A pointer position on the window (one axis) as a position on the picture: the picture's pixel
// under the window pixel's centre. Positions beside the picture, on the black border or outside
// the window, come out below 0 or at pictureSize and above.
int WindowToPicture(int windowPixel, int rectStart, int rectSize, int pictureSize);

// The window pixel (one axis) under which a picture's pixel shows, the reverse of WindowToPicture.
int PictureToWindow(int picturePixel, int rectStart, int rectSize, int pictureSize);

}  // namespace velmor::platform
