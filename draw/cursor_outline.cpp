// The cursor's outline on the screen: the whole cursor cell framed, a ring for a picked-up atom.
#include "draw/cursor_outline.h"

#include "game/layout.h"

namespace velmor::draw {

void ShowCursorOutline(platform::ScreenRendering& screen, int row, int col, bool lifted) {
    platform::ScreenRendering::Frame frame;
    frame.Left = game::CellLeft(col);
    frame.Top = game::CellTop(row);
    frame.Right = frame.Left + game::kCellSize;
    frame.Bottom = frame.Top + game::kCellSize;
    frame.Light = lifted ? kOutlineLifted : kOutlineLight;
    frame.Dark = kOutlineDark;
    // The shape changes as well as the colour: a picked-up atom gets a ring around its ball.
    frame.Ring = lifted;
    // The dot stays in sight, with the pixel around it that its saved block covers.
    frame.ClearLeft = game::MarkerLeft(col) - 1;
    frame.ClearTop = game::MarkerTop(row) - 1;
    frame.ClearRight = game::MarkerLeft(col) + game::kMarkerBlock;
    frame.ClearBottom = game::MarkerTop(row) + game::kMarkerBlock;
    screen.ShowFrame(frame);
}

}  // namespace velmor::draw
