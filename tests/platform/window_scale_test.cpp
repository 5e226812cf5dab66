// The window's scale: what the player may ask for, what fits a display, and pointer positions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/window_scale.h"

namespace velmor::platform {
namespace {

TEST(WindowScale, OnlyTheWholeNumbersOneToFourAreScales) {
    const struct {
        std::string text;
        std::optional<int> scale;
    } cases[] = {
        {"1", 1},
        {"2", 2},
        {"3", 3},
        {"4", 4},
        {"0", std::nullopt},
        {"5", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"2.0", std::nullopt},
        {" 2", std::nullopt},
        {"2x", std::nullopt},
        {"12", std::nullopt},
        {"two", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWindowScale(c.text), c.scale) << '"' << c.text << '"';
    }
}

TEST(WindowScale, TheLargestScaleWhoseWindowAndFrameFitTheUsableArea) {
    // The game's client area is 692 x 533.
    const struct {
        int frameWidth, frameHeight, usableWidth, usableHeight, scale;
    } cases[] = {
        {0, 0, 1024, 768, 1},    // a small virtual display
        {0, 0, 1384, 1066, 2},   // exactly twice the client area
        {0, 0, 1383, 1066, 1},   // one pixel too narrow for 2
        {0, 0, 1384, 1065, 1},   // one pixel too low for 2
        {0, 30, 1920, 1080, 1},  // full HD with a title bar: 1066 + 30 does not fit
        {0, 0, 1920, 1080, 2},   // full HD without a frame
        {2, 30, 2560, 1400, 2},  // a 1440p display less its panel
        {2, 30, 3840, 2100, 3},  // 4K less its panel: 4 x 533 = 2132 is too high
        {0, 0, 2768, 2132, 4},   // exactly four times
        {0, 0, 7680, 4320, 4},   // never more than 4
        {0, 0, 600, 400, 1},     // smaller than the window itself: 1 all the same
        {0, 0, 0, 0, 1},         // a display that reports no area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FittingWindowScale(692, 533, c.frameWidth, c.frameHeight, c.usableWidth, c.usableHeight), c.scale)
            << c.usableWidth << " x " << c.usableHeight << " with a frame of " << c.frameWidth << " x "
            << c.frameHeight;
    }
}

TEST(WindowScale, PointerPositionsMapBackToTheBlockTheyFallIn) {
    const struct {
        int window, scale, client;
    } cases[] = {
        {0, 1, 0},      {691, 1, 691}, {0, 2, 0},     {1, 2, 0},   {2, 2, 1},
        {1383, 2, 691}, {250, 2, 125}, {251, 2, 125}, {8, 3, 2},   {9, 3, 3},
        {2767, 4, 691}, {-1, 2, -1},   {-2, 2, -1},   {-3, 2, -2}, {-1, 1, -1},  // outside the window stays outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowToClient(c.window, c.scale), c.client) << c.window << " at scale " << c.scale;
    }
}

}  // namespace
}  // namespace velmor::platform
