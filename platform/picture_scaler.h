// Shows a picture at any size: whole factors as plain pixel copies, sizes between them sharp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window_scale.h"

namespace velmor::platform {

// Exchanges the first and third byte of every pixel: the form's colours (0x00BBGGRR) in the
// order most window systems keep them (0x00RRGGBB), and back.
void SwapRedAndBlue(const std::uint32_t* from, std::uint32_t* to, std::size_t count);

// Draws a picture of 32-bit pixels into a rectangle of a larger (or smaller) 32-bit buffer, and
// the rest of that buffer black. Each byte of a pixel is treated alike, so any channel order
// passes through unchanged.
//
// At a whole factor every picture pixel becomes a square block of equal pixels. At any other
// size the picture is in effect enlarged to the next whole factor by such blocks and then
// reduced smoothly to the size asked for: only the pixels on the edge between two blocks are a
// blend of their neighbours, so text and edges stay crisp and no pixel is dropped or doubled.
//
// It keeps the tables and rows it works with from one call to the next, so drawing frame after
// frame at one size allocates nothing.
class PictureScaler {
public:
    // `source` is width x height pixels, row after row; `target` is targetWidth x targetHeight
    // pixels whose rows are `targetPitch` pixels apart; `rect` lies inside the target.
    void Draw(const std::uint32_t* source, int width, int height, std::uint32_t* target, int targetPitch,
              int targetWidth, int targetHeight, const PictureRect& rect);

private:
    // Where one target pixel takes its colour from, along one axis: the source pixel `First`,
    // blended with `Second` by Weight / 256.
    struct Tap {
        int First = 0;
        int Second = 0;
        std::uint32_t Weight = 0;
    };
    static std::vector<Tap> Taps(int sourceSize, int targetSize);
    void Prepare(int width, int height, int rectWidth, int rectHeight);
    // A source row resampled to the target's width; of the two kept, the one that holds it.
    const std::uint32_t* Row(const std::uint32_t* source, int row);
    void DrawBlocks(const std::uint32_t* source, std::uint32_t* target, int targetPitch, const PictureRect& rect) const;
    void DrawBlended(const std::uint32_t* source, std::uint32_t* target, int targetPitch, const PictureRect& rect);

    int width_ = 0;
    int height_ = 0;
    int rectWidth_ = 0;
    int rectHeight_ = 0;
    // Along a row, each target pixel is a source pixel or the blend of one with the next. A
    // row is resampled as the source row followed by each pixel's blend with its right-hand
    // neighbour (by that pair's weight, repeated for each byte), from which `columns_` picks
    // each target pixel.
    std::vector<std::uint8_t> pairWeights_;
    std::vector<int> columns_;
    std::vector<std::uint32_t> pairs_;
    std::vector<Tap> rows_;
    std::vector<std::uint32_t> kept_[2];
    int keptRow_[2] = {-1, -1};
    int lastKept_ = 0;
};

}  // namespace velmor::platform
