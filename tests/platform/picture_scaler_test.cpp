// Showing the picture at any size: blocks at whole factors, crisp blends between, a black border.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/picture_scaler.h"
#include "platform/window_scale.h"

namespace velmor::platform {
namespace {

constexpr std::uint32_t kBlack = 0;
// Around the target, to see that nothing is written outside the rows' width.
constexpr std::uint32_t kSentinel = 0xDEADBEEF;

// A picture where every pixel differs from its neighbours in every byte.
std::vector<std::uint32_t> Pattern(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto v = static_cast<std::uint32_t>((x * 37 + y * 101) % 251);
            pixels[static_cast<std::size_t>(y * width + x)] =
                v | ((255 - v) << 8) | (((v * 7) % 256) << 16) | (v << 24);
        }
    }
    return pixels;
}

struct Target {
    Target(int width, int height, int pitch) : Width(width), Height(height), Pitch(pitch) {
        Pixels.assign(static_cast<std::size_t>(pitch * height), kSentinel);
    }
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Pitch + x)]; }
    int Width;
    int Height;
    int Pitch;
    std::vector<std::uint32_t> Pixels;
};

Target Draw(PictureScaler& scaler, const std::vector<std::uint32_t>& source, int width, int height, int targetWidth,
            int targetHeight) {
    Target target(targetWidth, targetHeight, targetWidth + 3);
    scaler.Draw(source.data(), width, height, target.Pixels.data(), target.Pitch, targetWidth, targetHeight,
                FitPicture(width, height, targetWidth, targetHeight));
    return target;
}

TEST(PictureScaler, WholeFactorsCopyEveryPixelIntoASquareBlock) {
    const int width = 23;
    const int height = 17;
    const std::vector<std::uint32_t> source = Pattern(width, height);
    PictureScaler scaler;
    for (const int factor : {1, 2, 3, 4}) {
        const Target target = Draw(scaler, source, width, height, width * factor, height * factor);
        for (int y = 0; y < target.Height; ++y) {
            for (int x = 0; x < target.Width; ++x) {
                ASSERT_EQ(target.At(x, y), source[static_cast<std::size_t>((y / factor) * width + x / factor)])
                    << "(" << x << ", " << y << ") at " << factor << " times";
            }
            for (int x = target.Width; x < target.Pitch; ++x) {
                ASSERT_EQ(target.At(x, y), kSentinel) << "beyond the row, at " << factor << " times";
            }
        }
    }
}

TEST(PictureScaler, BetweenWholeFactorsEveryPixelIsOneSourcePixelOrABlendOfTwoNeighbours) {
    const int width = 30;
    const int height = 20;
    const std::vector<std::uint32_t> source = Pattern(width, height);
    PictureScaler scaler;
    // 1.5 times: each target pixel either copies a source pixel or lies on the edge between two
    // blocks of the doubled picture, and then mixes those two (or four, at a corner) evenly.
    const Target target = Draw(scaler, source, width, height, 45, 30);
    std::set<std::uint32_t> copied;
    int blended = 0;
    for (int y = 0; y < target.Height; ++y) {
        for (int x = 0; x < target.Width; ++x) {
            const std::uint32_t pixel = target.At(x, y);
            const int sx = x * 2 / 3;
            const int sy = y * 2 / 3;
            if (pixel == source[static_cast<std::size_t>(sy * width + sx)]) {
                copied.insert(pixel);
            } else {
                ++blended;
            }
        }
    }
    // Rows and columns 1, 4, 7, ... of the target are the blended ones: 4 of every 9 pixels are copies.
    EXPECT_EQ(blended, 45 * 30 - 30 * 20);
    // No source pixel is lost: each shows unblended somewhere.
    std::set<std::uint32_t> all(source.begin(), source.end());
    EXPECT_EQ(copied, all);
}

TEST(PictureScaler, AnEvenPictureStaysEvenAtEverySize) {
    // Blending never darkens or shifts a colour: no seams between blocks.
    const std::vector<std::uint32_t> source(static_cast<std::size_t>(40 * 30), 0x00C08040u);
    PictureScaler scaler;
    for (const auto& [w, h] : {std::pair{40, 30}, std::pair{55, 41}, std::pair{79, 59}, std::pair{133, 100},
                               std::pair{30, 22}, std::pair{20, 15}}) {
        const Target target = Draw(scaler, source, 40, 30, w, h);
        const PictureRect rect = FitPicture(40, 30, w, h);
        for (int y = rect.Top; y < rect.Top + rect.Height; ++y) {
            for (int x = rect.Left; x < rect.Left + rect.Width; ++x) {
                ASSERT_EQ(target.At(x, y), 0x00C08040u) << "(" << x << ", " << y << ") in " << w << " x " << h;
            }
        }
    }
}

TEST(PictureScaler, TheWindowBesideThePictureIsBlack) {
    const std::vector<std::uint32_t> source(static_cast<std::size_t>(40 * 30), 0x00FFFFFFu);
    PictureScaler scaler;
    for (const auto& [w, h] : {std::pair{100, 50}, std::pair{50, 100}, std::pair{81, 60}}) {
        const Target target = Draw(scaler, source, 40, 30, w, h);
        const PictureRect rect = FitPicture(40, 30, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside =
                    x >= rect.Left && x < rect.Left + rect.Width && y >= rect.Top && y < rect.Top + rect.Height;
                ASSERT_EQ(target.At(x, y), inside ? 0x00FFFFFFu : kBlack)
                    << "(" << x << ", " << y << ") in " << w << " x " << h;
            }
        }
    }
}

TEST(PictureScaler, EachFrameIsDrawnAfreshAtTheSameSize) {
    // The rows kept between calls must not carry the last picture into the next.
    const int width = 30;
    const int height = 20;
    const std::vector<std::uint32_t> first = Pattern(width, height);
    std::vector<std::uint32_t> second = first;
    for (std::uint32_t& pixel : second) pixel ^= 0x00FFFFFFu;
    PictureScaler scaler;
    Draw(scaler, first, width, height, 45, 30);
    const Target again = Draw(scaler, second, width, height, 45, 30);
    PictureScaler fresh;
    const Target expected = Draw(fresh, second, width, height, 45, 30);
    EXPECT_EQ(again.Pixels, expected.Pixels);
}

TEST(PictureScaler, APictureThatDoesNotFitLeavesTheWindowBlack) {
    const std::vector<std::uint32_t> source(static_cast<std::size_t>(40 * 30), 0x00FFFFFFu);
    PictureScaler scaler;
    Target target(50, 40, 50);
    scaler.Draw(source.data(), 40, 30, target.Pixels.data(), target.Pitch, 50, 40, PictureRect{20, 0, 40, 30});
    for (const std::uint32_t pixel : target.Pixels) {
        ASSERT_EQ(pixel, kBlack);
    }
}

}  // namespace
}  // namespace velmor::platform
