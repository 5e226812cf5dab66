// Enlarging the picture for the window: square blocks at whole factors, block edges blended between.
#include "platform/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmor::platform {

namespace {

// Two rows mixed byte by byte, b weighing weight / 256. Written over bytes with 16-bit sums so
// that the compiler turns it into vector instructions.
void BlendRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int pixels, std::uint32_t weight) {
    // The restrict qualifiers promise that out overlaps neither input row; the loop may otherwise
    // read bytes it has already mixed.
    const auto* __restrict from = reinterpret_cast<const std::uint8_t*>(a);
    const auto* __restrict to = reinterpret_cast<const std::uint8_t*>(b);
    auto* __restrict mixed = reinterpret_cast<std::uint8_t*>(out);
    const auto take = static_cast<std::uint16_t>(weight);
    // The two weights add up to 256, so a sum is at most 255 * 256 = 65280 and fits 16 bits. With
    // weight 64, bytes 100 and 200 give (19200 + 12800) >> 8 = 125.
    const auto keep = static_cast<std::uint16_t>(256 - weight);
    const std::size_t bytes = static_cast<std::size_t>(pixels) * sizeof(std::uint32_t);
    for (std::size_t i = 0; i < bytes; ++i) {
        mixed[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(from[i] * keep + to[i] * take) >> 8);
    }
}

// Each byte of a mixed with the same byte of b, b weighing weights[i] / 256 for byte i.
void BlendPairs(const std::uint32_t* a, const std::uint32_t* b, const std::uint8_t* weights, std::uint32_t* out,
                int pixels) {
    // Row passes the same source row twice, one pixel apart. That overlap is allowed because both
    // are only read; out must be separate memory.
    const auto* __restrict from = reinterpret_cast<const std::uint8_t*>(a);
    const auto* __restrict to = reinterpret_cast<const std::uint8_t*>(b);
    const std::uint8_t* __restrict weight = weights;
    auto* __restrict mixed = reinterpret_cast<std::uint8_t*>(out);
    const std::size_t bytes = static_cast<std::size_t>(pixels) * sizeof(std::uint32_t);
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto take = static_cast<std::uint16_t>(weight[i]);
        const auto keep = static_cast<std::uint16_t>(256 - take);
        mixed[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(from[i] * keep + to[i] * take) >> 8);
    }
}

void FillBlack(std::uint32_t* row, int count) {
    // A border can be zero pixels wide, and a negative count would turn into a huge size in the
    // cast.
    if (count > 0) {
        std::memset(row, 0, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    }
}

}  // namespace

void SwapRedAndBlue(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
    const std::uint32_t* __restrict in = from;
    std::uint32_t* __restrict out = to;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = in[i];
        // The second and fourth bytes change places and the other two stay: 0x11223344 becomes
        // 0x11443322. The buffers must not overlap, so this cannot be used in place.
        out[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

// Finds, for each target pixel along one axis, the source pixel or the two neighbours it shows.
// With 4 source and 6 target pixels the factor is 2 and the centres fall at 0.17, 1.5, 2.83, 4.17,
// 5.5 and 6.83. The result is 0, half 0 and half 1, 1, 2, half 2 and half 3, 3. Both sizes must be
// above zero, which Draw checks.
std::vector<PictureScaler::Tap> PictureScaler::Taps(int sourceSize, int targetSize) {
    // The next whole factor at or above the target's; below the source's size, the source itself.
    const int factor = std::max(1, (targetSize + sourceSize - 1) / sourceSize);
    const double enlarged = static_cast<double>(sourceSize) * factor;
    const int lastEnlarged = sourceSize * factor - 1;
    std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
    for (int t = 0; t < targetSize; ++t) {
        // The target pixel's centre on the enlarged picture, between the centres of two of its
        // pixels; those two belong to one block or to two neighbouring ones.
        const double centre = (t + 0.5) * enlarged / targetSize - 0.5;
        const double lower = std::floor(centre);
        int first = static_cast<int>(lower);
        double fraction = centre - lower;
        if (first < 0) {
            first = 0;
            fraction = 0.0;
        } else if (first >= lastEnlarged) {
            first = lastEnlarged;
            fraction = 0.0;
        }
        Tap tap{first / factor, (first + 1) / factor, static_cast<std::uint32_t>(std::lround(fraction * 256.0))};
        // A fraction just under 1, such as 0.999, rounds to 256, which would not fit the byte
        // weights in Prepare. It means the second pixel alone.
        if (tap.Weight >= 256) {
            tap.First = tap.Second;
            tap.Weight = 0;
        }
        // Afterwards a nonzero weight always means two different neighbours, with Second equal to
        // First + 1. Prepare and DrawBlended rely on this and test the weight alone.
        if (tap.Weight == 0 || tap.Second == tap.First) {
            tap.Second = tap.First;
            tap.Weight = 0;
        }
        taps[static_cast<std::size_t>(t)] = tap;
    }
    return taps;
}

void PictureScaler::Prepare(int width, int height, int rectWidth, int rectHeight) {
    // The tables depend on the four sizes only, not on the pixels, so drawing frame after frame at
    // one size reuses them.
    if (width == width_ && height == height_ && rectWidth == rectWidth_ && rectHeight == rectHeight_) {
        return;
    }
    width_ = width;
    height_ = height;
    rectWidth_ = rectWidth;
    rectHeight_ = rectHeight;
    pairWeights_.assign(static_cast<std::size_t>(width) * sizeof(std::uint32_t), 0);
    columns_.clear();
    for (const Tap& tap : Taps(width, rectWidth)) {
        // A blend is always of a pixel with its right-hand neighbour.
        if (tap.Weight == 0) {
            columns_.push_back(tap.First);
        } else {
            // Indexes from width upwards pick from the blended half of pairs_, lower ones from the
            // plain half. The example of 4 pixels to 6 gives columns 0, 4, 1, 2, 6, 3.
            columns_.push_back(width + tap.First);
            for (std::size_t b = 0; b < sizeof(std::uint32_t); ++b) {
                // One weight per source pixel is enough: target centres lie at least one enlarged
                // pixel apart, so no two of them blend across the same block edge. The weight is
                // repeated for the four bytes of the pixel, as BlendPairs reads it.
                pairWeights_[static_cast<std::size_t>(tap.First) * sizeof(std::uint32_t) + b] =
                    static_cast<std::uint8_t>(tap.Weight);
            }
        }
    }
    pairs_.assign(static_cast<std::size_t>(width) * 2, 0);
    rows_ = Taps(height, rectHeight);
    for (std::vector<std::uint32_t>& row : kept_) {
        row.assign(static_cast<std::size_t>(rectWidth), 0);
    }
}

// Returns a source row stretched to the rectangle's width, from one of two kept rows if it is
// there. The pointer stays good through a request for one other row, which is what DrawBlended
// needs to hold both rows of a blend.
const std::uint32_t* PictureScaler::Row(const std::uint32_t* source, int row) {
    for (int i = 0; i < 2; ++i) {
        if (keptRow_[i] == row) {
            // A hit also counts as the latest use, so that the next miss overwrites the other slot
            // and not the row just handed out.
            lastKept_ = i;
            return kept_[i].data();
        }
    }
    // The row asked for before this one may still be needed: the other one makes room.
    const int slot = 1 - lastKept_;
    const std::uint32_t* from = source + static_cast<std::ptrdiff_t>(row) * width_;
    std::uint32_t* pairs = pairs_.data();
    std::memcpy(pairs, from, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
    // The last pixel has no neighbour; its weight is 0, and it is blended with itself.
    BlendPairs(from, from + 1, pairWeights_.data(), pairs + width_, width_ - 1);
    pairs[2 * width_ - 1] = from[width_ - 1];
    std::uint32_t* to = kept_[slot].data();
    const int* column = columns_.data();
    // All blending across is already done, so each target pixel is a single lookup, whether plain
    // or mixed.
    for (int x = 0; x < rectWidth_; ++x) {
        to[x] = pairs[column[x]];
    }
    keptRow_[slot] = row;
    lastKept_ = slot;
    return kept_[slot].data();
}

void PictureScaler::DrawBlocks(const std::uint32_t* source, std::uint32_t* target, int targetPitch,
                               const PictureRect& rect) const {
    // The width's factor serves for the height too; Draw comes here only when both are whole and
    // equal.
    const int factor = rect.Width / width_;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* from = source + static_cast<std::ptrdiff_t>(y) * width_;
        // The pitch is counted in pixels, not bytes. With factor 3 and Top 10, source row 2 starts
        // at target row 16 and fills rows 16 to 18.
        std::uint32_t* first = target + static_cast<std::ptrdiff_t>(rect.Top + y * factor) * targetPitch + rect.Left;
        if (factor == 1) {
            std::memcpy(first, from, static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
            continue;
        }
        std::uint32_t* to = first;
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t pixel = from[x];
            for (int k = 0; k < factor; ++k) *to++ = pixel;
        }
        // The first row of blocks is finished by now, so the rows below it are plain copies.
        for (int k = 1; k < factor; ++k) {
            std::memcpy(first + static_cast<std::ptrdiff_t>(k) * targetPitch, first,
                        static_cast<std::size_t>(rect.Width) * sizeof(std::uint32_t));
        }
    }
}

void PictureScaler::DrawBlended(const std::uint32_t* source, std::uint32_t* target, int targetPitch,
                                const PictureRect& rect) {
    // The rows kept are those of the last picture drawn; this one may differ anywhere.
    keptRow_[0] = keptRow_[1] = -1;
    for (int y = 0; y < rect.Height; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        std::uint32_t* to = target + static_cast<std::ptrdiff_t>(rect.Top + y) * targetPitch + rect.Left;
        // Neighbouring target rows often share source rows, and Row then stretches each only once:
        // in the 4 to 6 example, target row 1 needs source rows 0 and 1, and target row 2 finds
        // row 1 still kept.
        const std::uint32_t* first = Row(source, tap.First);
        if (tap.Weight == 0) {
            std::memcpy(to, first, static_cast<std::size_t>(rect.Width) * sizeof(std::uint32_t));
            continue;
        }
        BlendRows(first, Row(source, tap.Second), to, rect.Width, tap.Weight);
    }
}

void PictureScaler::Draw(const std::uint32_t* source, int width, int height, std::uint32_t* target, int targetPitch,
                         int targetWidth, int targetHeight, const PictureRect& rect) {
    // A rectangle that is empty or reaches outside the target draws no picture and leaves the
    // target all black. This also keeps zero sizes out of the divisions in Taps and below.
    if (width <= 0 || height <= 0 || rect.Width <= 0 || rect.Height <= 0 || rect.Left < 0 || rect.Top < 0 ||
        rect.Left + rect.Width > targetWidth || rect.Top + rect.Height > targetHeight) {
        for (int y = 0; y < targetHeight; ++y) {
            FillBlack(target + static_cast<std::ptrdiff_t>(y) * targetPitch, targetWidth);
        }
        return;
    }
    // The border around the picture.
    for (int y = 0; y < targetHeight; ++y) {
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * targetPitch;
        if (y < rect.Top || y >= rect.Top + rect.Height) {
            FillBlack(row, targetWidth);
        } else {
            FillBlack(row, rect.Left);
            FillBlack(row + rect.Left + rect.Width, targetWidth - rect.Left - rect.Width);
        }
    }
    // Must come before either way of drawing, since DrawBlocks also takes the source size from the
    // members set here.
    Prepare(width, height, rect.Width, rect.Height);
    // Both directions need the same whole factor: 4 x 3 into 8 x 6 is drawn as blocks, while 4 x 3
    // into 8 x 3 goes to DrawBlended, where every weight comes out 0 and the pixels are still
    // copied unmixed.
    const bool wholeFactor =
        rect.Width % width == 0 && rect.Height % height == 0 && rect.Width / width == rect.Height / height;
    if (wholeFactor) {
        DrawBlocks(source, target, targetPitch, rect);
    } else {
        DrawBlended(source, target, targetPitch, rect);
    }
}

}  // namespace velmor::platform
