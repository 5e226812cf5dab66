// The window's fixed pixel layout, shared by the game's drawing and mouse, the picture generator
// and the level checker: the board's cells, the cursor marker, and where the pictures stand.
#pragma once

namespace velmor::game {

// The client area every drawing goes to.
inline constexpr int kClientWidth = 692;
inline constexpr int kClientHeight = 533;

// Board cell (row, col), both from 1, is the square of kCellSize pixels from (CellLeft(col),
// CellTop(row)). Everything left of column 1 (x 176) is the side panel.
inline constexpr int kCellSize = 36;
constexpr int CellLeft(int col) { return kCellSize * col + 140; }
constexpr int CellTop(int row) { return kCellSize * row - 30; }

// The rows and columns that lie wholly inside the client area: 14 each.
inline constexpr int kVisibleCols = (kClientWidth - CellLeft(1)) / kCellSize;
inline constexpr int kVisibleRows = (kClientHeight - CellTop(1)) / kCellSize;

// A press counts for the cell whose column starts one pixel further right than its drawing: the
// press's cell is (x - kPressOriginX) / kCellSize across and (y - kPressOriginY) / kCellSize down.
inline constexpr int kPressOriginX = CellLeft(0) + 1;
inline constexpr int kPressOriginY = CellTop(0);

// The cursor marker: a dot whose box (right and bottom edges excluded) lies kMarkerLeft to
// kMarkerLeft + kMarkerSize across and kMarkerTop to kMarkerTop + kMarkerSize down from the cell's
// top-left pixel; the visibility probe at the box's centre; the block saved from under it,
// kMarkerBlock pixels square from the box's top-left corner.
inline constexpr int kMarkerLeft = 22;
inline constexpr int kMarkerTop = 4;
inline constexpr int kMarkerSize = 8;
inline constexpr int kMarkerBlock = 10;
constexpr int MarkerLeft(int col) { return CellLeft(col) + kMarkerLeft; }
constexpr int MarkerTop(int row) { return CellTop(row) + kMarkerTop; }
constexpr int MarkerProbeX(int col) { return MarkerLeft(col) + kMarkerSize / 2; }
constexpr int MarkerProbeY(int row) { return MarkerTop(row) + kMarkerSize / 2; }

// Where the pictures stand. A level's molecule picture has its top at kMoleculePictureTop and its
// x from the level table; it must end left of the board and above the name box.
inline constexpr int kMoleculePictureTop = 340;
inline constexpr int kMoleculePictureRight = CellLeft(1) - 1;
inline constexpr int kMoleculePictureBottom = 439;
inline constexpr int kChooserButtonX = 112;
inline constexpr int kChooserButtonY = 169;
inline constexpr int kTitlePictureX = 24;
inline constexpr int kTitlePictureY = 40;
inline constexpr int kFinishPictureX = 185;
inline constexpr int kFinishPictureY = 440;

}  // namespace velmor::game
