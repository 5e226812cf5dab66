// The window's fixed pixel layout, shared by the game's drawing and mouse, the picture generator
// and the level checker: the board's cells, the cursor marker, the boxes and click areas of the
// two panels, the name box, and where the pictures stand.
#pragma once

#include "common/client_area.h"

namespace velmor::game {

// The client area every drawing goes to.
inline constexpr int kClientWidth = common::kClientWidth;
inline constexpr int kClientHeight = common::kClientHeight;

// A box on the window as the canvas draws a rectangle from (Left, Top) to (Right, Bottom): its
// outline runs along Left, Top, Right - 1 and Bottom - 1, so it covers Right - Left pixels across.
struct Box {
    int Left;
    int Top;
    int Right;
    int Bottom;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
};

// Where a press counts: every bound inclusive.
struct ClickArea {
    int Left;
    int Top;
    int Right;
    int Bottom;

    constexpr bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

// A framed box counts a press from one pixel inside its first corner to one pixel short of its
// second: its left and top outline do not count, its right and bottom outline do.
constexpr ClickArea ClickAreaOf(const Box& box) { return {box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1}; }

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

// The side panel's two framed boxes: the start box around "space", which starts the chosen
// level, and the high-scores box around "High scores", which opens the high-score panel.
inline constexpr Box kStartBox{92, 228, 158, 255};
inline constexpr Box kHighScoresBox{50, 478, 170, 505};

// A place on the window; for a text, the top-left corner of its box.
struct Point {
    int X;
    int Y;
};

// The side panel's texts, top to bottom. Their boxes grow with the fonts' metrics; the frames
// and click areas above do not move with them.
inline constexpr Point kTitleAt{5, 20};
inline constexpr Point kJumpHintAt{3, 65};  // "Press Ctrl+arrow keys"
inline constexpr Point kStepLabelAt{8, 88};
inline constexpr Point kStepsAt{90, 88};
inline constexpr Point kLevelLabelAt{34, 136};
inline constexpr Point kChosenLevelAt{58, 172};
inline constexpr Point kChooserHintAt{13, 208};  // "Press PgUp or PgDn"
inline constexpr Point kStartHintAt{13, 231};    // "and press", left of the start box
inline constexpr Point kStartLabelAt{105, 231};  // "space", inside the start box
inline constexpr Point kBannerAt{10, 265};
inline constexpr Point kNameLabelAt{5, 441};
inline constexpr Point kHighScoresLabelAt{66, 483};
inline constexpr Point kCreditLineAt{5, 512};
// The line under the H of "High scores", which the H key answers to: from its first pixel to
// one past its last.
inline constexpr Point kHotKeyLineFrom{66, 498};
inline constexpr Point kHotKeyLineTo{75, 498};

// The high-score panel's texts: the title, the records one under the other from the first at
// y kScoreLineTop + kScoreLinePitch, and the Ok box's label.
inline constexpr Point kScoreTitleAt{260, 52};
inline constexpr int kScoreLineX = 242;
inline constexpr int kScoreLineTop = 60;
inline constexpr int kScoreLinePitch = 37;
inline constexpr Point kOkLabelAt{366, 360};
constexpr int ScoreLineY(int entry) { return kScoreLinePitch * entry + kScoreLineTop; }

// The level chooser's picture holds two square buttons of kChooserButtonSize pixels, the upper
// one at its top and the lower one a row of kChooserButtonGap pixels below it.
inline constexpr int kChooserButtonSize = 15;
inline constexpr int kChooserButtonGap = 1;
inline constexpr ClickArea kChooserUpArea{kChooserButtonX, kChooserButtonY, kChooserButtonX + kChooserButtonSize - 1,
                                          kChooserButtonY + kChooserButtonSize - 1};
inline constexpr ClickArea kChooserDownArea{kChooserButtonX, kChooserUpArea.Bottom + kChooserButtonGap + 1,
                                            kChooserUpArea.Right,
                                            kChooserUpArea.Bottom + kChooserButtonGap + kChooserButtonSize};

// The name box, and the area around it and its label where a press leaves the focus where it is.
inline constexpr Box kNameBox{61, 440, 167, 466};
inline constexpr ClickArea kNameArea{1, 436, 171, 472};

// The rectangle that clears the window: wider and taller than the client area, as the game has
// always cleared it.
inline constexpr Box kClearedArea{0, 0, 800, 600};

// The high-score panel over the board: the grey box, and the Ok box inside it that closes it.
inline constexpr Box kScorePanelBox{206, 40, 553, 410};
inline constexpr Box kOkBox{345, 355, 415, 390};

// Whether a box lies wholly inside another, or inside a click area.
constexpr bool Inside(const Box& inner, const Box& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}
constexpr bool Inside(const Box& inner, const ClickArea& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right - 1 <= outer.Right &&
           inner.Bottom - 1 <= outer.Bottom;
}

// The rules the layout keeps, checked where it is written.
inline constexpr Box kClientArea{0, 0, kClientWidth, kClientHeight};
static_assert(Inside(kClientArea, kClearedArea), "clearing the window covers the whole client area");
static_assert(kStartBox.Right <= CellLeft(1) && kHighScoresBox.Right <= CellLeft(1) &&
                  kChooserUpArea.Right < CellLeft(1) && kNameArea.Right < CellLeft(1) &&
                  kMoleculePictureRight < CellLeft(1),
              "the side panel's boxes, buttons and pictures stand left of the board");
static_assert(kChooserUpArea.Bottom < kChooserDownArea.Top, "the chooser's buttons do not overlap");
static_assert(kStartBox.Bottom <= kHighScoresBox.Top, "the start box stands above the high-scores box");
static_assert(Inside(kNameBox, kNameArea), "the name box lies inside the name area");
static_assert(kMoleculePictureBottom < kNameBox.Top && kNameArea.Bottom < kHighScoresBox.Top,
              "the name box stands between the molecule picture and the high-scores box");
static_assert(Inside(kOkBox, kScorePanelBox) && Inside(kScorePanelBox, kClientArea),
              "the Ok box lies in the high-score panel, and the panel on the client area");
static_assert(kVisibleCols >= 1 && kVisibleRows >= 1, "the client area shows the board's first cell");
constexpr bool Inside(const Point& p, const Box& box) {
    return p.X > box.Left && p.Y > box.Top && p.X < box.Right - 1 && p.Y < box.Bottom - 1;
}
static_assert(Inside(kStartLabelAt, kStartBox) && kStartHintAt.X + 1 < kStartBox.Left,
              "\"space\" stands in the start box, \"and press\" before it");
static_assert(Inside(kHighScoresLabelAt, kHighScoresBox) && Inside(kHotKeyLineFrom, kHighScoresBox) &&
                  Inside(kHotKeyLineTo, kHighScoresBox),
              "\"High scores\" and the line under its H stand in the high-scores box");
static_assert(kTitleAt.X < CellLeft(1) && kStepsAt.X < CellLeft(1) && kChosenLevelAt.X < kChooserButtonX &&
                  kBannerAt.X < CellLeft(1) && kCreditLineAt.Y < kClientHeight,
              "the side panel's texts begin on the panel, the chooser's number before its buttons");
static_assert(Inside(kScoreTitleAt, kScorePanelBox) && Inside(kOkLabelAt, kOkBox) &&
                  Inside(Point{kScoreLineX, ScoreLineY(1)}, kScorePanelBox),
              "the high-score panel's title, first record and Ok stand in their boxes");

}  // namespace velmor::game
