// The picture on the screen drawn at the screen's own pixels: a second rendering of the canvas's
// drawing calls at the size the picture takes in the window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/font_library.h"
#include "platform/window_scale.h"

namespace velmor::platform {

// The canvas draws at one pixel per client pixel, and that is what the program reads back and
// what every test sees. A window that shows the picture larger gets, besides it, this rendering:
// the same calls drawn again at the window's pixels, text by the font renderer at the size it
// takes there, shapes at the scaled geometry and pictures from their larger versions. Client
// pixel x covers the screen's columns from Column(x) to Column(x + 1), so at a whole factor
// every client pixel is a square block and between them the blocks differ by a pixel at most.
//
// The rendering keeps the calls that still show (a call that a later opaque one covers wholly
// is dropped), so that a change of the window's size draws them again at the new size.
class ScreenRendering {
public:
    ScreenRendering(int clientWidth, int clientHeight);
    ~ScreenRendering();
    ScreenRendering(const ScreenRendering&) = delete;
    ScreenRendering& operator=(const ScreenRendering&) = delete;

    // The size of the picture on screen; 0 x 0 (the start) or the client area's own size turns
    // the rendering off, for then the canvas is the picture. A new size draws the kept calls
    // again. `swapRedAndBlue` keeps the pixels in the order of a window system that stores red
    // in the third byte, so that presenting is a plain copy.
    void Resize(int width, int height, bool swapRedAndBlue = false);
    // Renders only the top `rows` rows of the client area from now on (at least one), so that a
    // canvas of which only a strip is shown costs the strip's pixels and not the whole area's;
    // Resize's height is then that of those rows on the screen. It turns the rendering off
    // until the next Resize, and a size of `rows` rows at the client's width turns it off too.
    void KeepClientRows(int rows);
    bool Active() const { return width_ > 0; }
    // Whether the calls are kept while the rendering is off, to be drawn at the first size that
    // turns it on: a backend that learns its screen's size only after the first picture (the
    // page, at its display's pixel ratio) shows that picture at once and sharp a moment later.
    // Past the most calls ever kept, a rendering that was off starts from nothing instead.
    void KeepCallsWhileOff(bool keep);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool SwapsRedAndBlue() const { return swap_; }
    // The pixels, Width() x Height(), row after row, in the order Resize asked for.
    const std::vector<TColor>& Pixels() const { return pixels_; }

    // Where client column x (row y) starts on the screen's picture.
    int Column(std::int64_t x) const;
    int Row(std::int64_t y) const;
    // Client boxes in the screen picture's own pixels, each covering every screen pixel its
    // client pixels do, added to `parts`.
    void AddScreenBoxes(const std::vector<PictureRect>& clientBoxes, std::vector<PictureRect>& parts) const;

    // The canvas's calls, with its settings at the time, in client pixels.
    void TextOut(int x, int y, int width, int height, const FontSpec& font, TColor brush, const std::string& text);
    void Rectangle(int left, int top, int right, int bottom, TColor pen, TColor brush);
    void Ellipse(int left, int top, int right, int bottom, TColor pen, TColor brush);
    void Line(int x0, int y0, int x1, int y1, TColor pen);
    void Draw(int x, int y, const Bitmap& bitmap);
    // A pixel read back by the program: the block it covers on the screen is kept with the colour
    // read, and a later SetPixel of exactly that colour at that point puts the block back, so
    // that a routine that saves pixels and paints them back restores the screen's detail too.
    void NoteRead(int x, int y, TColor color);
    void SetPixel(int x, int y, TColor color);

    // Puts the rendering into a window's pixels with its top-left corner at (left, top) of
    // `target` (rows `pitch` pixels apart), and over it the parts `boxes` of `client` (the client
    // area as composed at its own pixels, in the form's colour order), enlarged: the controls
    // above the canvas, which draw only at the client's pixels.
    void PresentInto(std::uint32_t* target, int pitch, int left, int top, const std::vector<TColor>& client,
                     const std::vector<PictureRect>& boxes) const;
    // The same for a target that still holds an earlier frame: only `parts` of the rendering (in
    // its own pixels) are copied in, with the frame and the controls over them.
    void PresentPartsInto(std::uint32_t* target, int pitch, int left, int top, const std::vector<TColor>& client,
                          const std::vector<PictureRect>& boxes, const std::vector<PictureRect>& parts) const;
    // The part of the picture, in the rendering's own pixels, that drawing, a new size or the
    // frame has changed since the last call, which starts anew; empty when nothing has. A
    // backend whose window keeps its last frame copies in and hands on only this part (with the
    // controls' boxes, which it composes every time).
    PictureRect TakeChanged() const;
    // Counts the changes of the program's mark (below): a backend that leaves out a picture equal
    // to the last can tell from it, and from ShownFrame, that what shows over it stayed as well.
    std::uint64_t MarkChanges() const { return markChanges_; }

    // A frame around a box of the client area that shows only on the screen, drawn over the
    // rendering when it is presented and never into its pixels, so that nothing the program
    // reads back holds it: a dark line, a light band at least 2 of the screen's pixels wide and
    // a dark line again along the inside of the box, and with Ring a light ring with dark edges
    // inside it as well. Any drawing call that reaches into the box takes it away, as it would
    // paint over a frame drawn there; showing another replaces it.
    struct Frame {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
        TColor Light = 0;
        TColor Dark = 0;
        bool Ring = false;
        // A box inside it that the frame leaves as it is (the cursor marker's dot).
        int ClearLeft = 0;
        int ClearTop = 0;
        int ClearRight = 0;
        int ClearBottom = 0;
        bool operator==(const Frame&) const = default;
    };
    void ShowFrame(const Frame& frame);
    const std::optional<Frame>& ShownFrame() const { return frame_; }
    // Draws the frame into a picture of the rendering's size, placed at (left, top) of `target`.
    // The frame is kept while the rendering is off as well, at the client's own size: then it is
    // drawn at one pixel per client pixel in the form's colour order, into the composed client
    // picture, which is the picture on screen there.
    void DrawFrameInto(std::uint32_t* target, int pitch, int left, int top) const;

    // A mark of the program's own that shows only on the screen, like the frame: drawn over the
    // rendering and the frame when they are presented, never into the rendering's pixels, and
    // taken away by any drawing call that reaches into its box (client pixels). `Paint` draws it
    // into the picture it is given, at that picture's size. Showing another replaces it.
    struct MarkPicture {
        // The picture's top-left pixel and the distance of its rows, in pixels.
        std::uint32_t* Pixels = nullptr;
        int Pitch = 0;
        // Its size, the whole client area's.
        int Width = 0;
        int Height = 0;
        // Whether it keeps red in the third byte.
        bool SwapsRedAndBlue = false;
    };
    struct Mark {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
        std::function<void(const MarkPicture& picture)> Paint;
    };
    void ShowMark(Mark mark);
    void HideMark();
    bool MarkShown() const { return mark_.has_value(); }
    const std::optional<Mark>& ShownMark() const { return mark_; }
    void DrawMarkInto(std::uint32_t* target, int pitch, int left, int top) const;

    // How many calls are kept for drawing again (for tests of the pruning).
    std::size_t KeptCalls() const;

    // The pixels of `bitmap` scaled to width x height from its largest version that is needed:
    // the smallest of its whole factors at least as large, else its largest, reduced or
    // enlarged by averaging the pixels each screen pixel covers.
    static std::vector<TColor> ScaledPicture(const Bitmap& bitmap, int width, int height);

private:
    struct Call;
    struct Box {
        std::int64_t Left = 0;
        std::int64_t Top = 0;
        std::int64_t Right = 0;
        std::int64_t Bottom = 0;
        bool Contains(const Box& other) const {
            return Left <= other.Left && Top <= other.Top && other.Right <= Right && other.Bottom <= Bottom;
        }
        bool Empty() const { return Left >= Right || Top >= Bottom; }
    };
    // Keeps a call for a later change of size and draws it now.
    void Add(Call call);
    // For a call while the rendering is off and keeps nothing: true then, after the frame has
    // gone if the call reaches into it, as it goes at every size.
    bool Off(const Box& touched);
    void TakeFrameAwayUnder(const Box& touched);
    // Adds the screen's pixels under the client box to what TakeChanged tells.
    void NoteChanged(const Box& client);
    // Keeps a rectangle's call, or an ellipse's, outlined with `pen` and filled with `brush`.
    void AddShape(bool ellipse, int left, int top, int right, int bottom, TColor pen, TColor brush);
    void Render(const Call& call);
    void Fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, TColor color);
    // The screen's rectangle of the client rectangle [left, right) x [top, bottom).
    Box Mapped(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const;
    TColor Screen(TColor color) const;
    const std::vector<TColor>& ScaledFor(const Call& call, int width, int height);

    int clientWidth_;
    int clientHeight_;
    int width_ = 0;
    int height_ = 0;
    bool swap_ = false;
    std::vector<TColor> pixels_;
    std::vector<Call> calls_;
    std::optional<Frame> frame_;
    std::optional<Mark> mark_;
    // What has changed since TakeChanged last asked, in the rendering's pixels.
    mutable Box changed_;
    bool keepWhileOff_ = false;
    std::uint64_t markChanges_ = 0;
    // The blocks kept by NoteRead, by client point: the last two colours read there, newest
    // first, each with the screen's block at that read.
    struct KeptBlock {
        TColor Color = 0;
        std::vector<TColor> Pixels;
    };
    std::unordered_map<std::int64_t, std::array<std::optional<KeptBlock>, 2>> reads_;
    // Pictures scaled to a size, by the picture's pixels and the size.
    struct ScaledKey {
        const void* Picture = nullptr;
        int Width = 0;
        int Height = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& key) const;
    };
    // The picture is kept with its scaled pixels, so that its address names no other picture later.
    std::unordered_map<ScaledKey, std::pair<std::shared_ptr<const Bitmap>, std::vector<TColor>>, ScaledKeyHash> scaled_;
};

}  // namespace velmor::platform
