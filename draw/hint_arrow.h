// The hint's move on the screen, an addition beside the strip's words: an arrow from the atom to
// move over the cells it will slide along, its head in the cell where it stops.
#pragma once

#include <optional>

#include "game/slide.h"
#include "platform/colors.h"
#include "platform/screen_rendering.h"

namespace velmor::draw {

// The arrow's colours: a light body inside a dark edge, so that one of the two stands out from
// whatever lies under it, dark floor or light wall and atom alike. The body is a pale yellow, not
// the cursor outline's white, so that the two marks are not taken for one another.
inline constexpr platform::TColor kArrowLight = platform::RGB(255, 240, 120);
inline constexpr platform::TColor kArrowDark = platform::RGB(0, 0, 0);

// The arrow's shape in client pixels: where its tail starts (on the edge of the atom's ball),
// where the head's base stands and where its tip points, and the widths of shaft and head. The
// tests read it to know which cells it covers.
struct ArrowShape {
    double TailX = 0;
    double TailY = 0;
    double BaseX = 0;
    double BaseY = 0;
    double TipX = 0;
    double TipY = 0;
    double ShaftHalfWidth = 0;
    double HeadHalfWidth = 0;
};
ArrowShape ArrowShapeOf(const game::SlidePath& path);

// Shows the arrow of `path` (a slide of at least one cell) on the screen's own rendering. A move
// the hint could not prove gets a dashed shaft: a different shape, not only words in the strip.
// The cursor marker's dot at `cursor`, if any, stays in sight. Like the cursor's outline, the
// arrow is drawn only where the screen shows that rendering, never on the canvas, and it goes when
// anything is drawn over the cells it covers.
void ShowHintArrow(platform::ScreenRendering& screen, const game::SlidePath& path, bool proven,
                   std::optional<game::CellPos> cursor);

}  // namespace velmor::draw
