// The window's size: the factors a player may ask for, what fits a display, where the picture
// stands in a window of any size, and pointer positions mapped onto it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/window_scale.h"

namespace velmor::platform {
namespace {

TEST(WindowScale, DecimalFactorsFromHalfToEight) {
    const struct {
        std::string text;
        std::optional<double> scale;
    } cases[] = {
        {"1", 1.0},
        {"2", 2.0},
        {"1.5", 1.5},
        {"1.75", 1.75},
        {"0.5", 0.5},
        {"8", 8.0},
        {"2.", 2.0},
        {".75", 0.75},
        {"0.4", std::nullopt},  // too small to read
        {"8.5", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-1", std::nullopt},
        {"+2", std::nullopt},
        {"1e0", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {" 2", std::nullopt},
        {"2x", std::nullopt},
        {"1.2.3", std::nullopt},
        {"two", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWindowScale(c.text), c.scale) << '"' << c.text << '"';
    }
}

TEST(WindowScale, ANewWindowTakesTheLargestWholeFactorFromTwoOrElseTheLargestThatFits) {
    // The game's client area is 692 x 533.
    const struct {
        int frameWidth, frameHeight, usableWidth, usableHeight;
        double scale;
    } cases[] = {
        {0, 0, 1384, 1066, 2.0},            // exactly twice the client area
        {0, 0, 1600, 1200, 2.0},            // 2.25 fits: the whole factor 2 is taken
        {8, 40, 2560, 1400, 2.0},           // a 1440p display less its panel: 2.55 fits
        {8, 40, 3840, 2100, 3.0},           // 4K less its panel: 3.86 fits
        {0, 0, 7680, 4320, 8.0},            // never more than 8
        {8, 40, 1920, 1040, 1000.0 / 533},  // full HD less a 40-pixel panel: about 1.88
        {0, 0, 1383, 1066, 1383.0 / 692},   // one pixel too narrow for 2
        {0, 0, 1024, 768, 768.0 / 533},     // a small display: about 1.44
        {0, 0, 692, 533, 1.0},              // exactly the client area
        {8, 40, 1024, 600, 560.0 / 533},    // a small laptop: just above 1
        {0, 0, 600, 400, 400.0 / 533},      // smaller than the picture: reduced
        {0, 0, 0, 0, kMinWindowScale},      // a display that reports no area
        {0, 0, 200, 100, kMinWindowScale},  // never less than half
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FittingWindowScale(692, 533, c.frameWidth, c.frameHeight, c.usableWidth, c.usableHeight),
                         c.scale)
            << c.usableWidth << " x " << c.usableHeight << " with a frame of " << c.frameWidth << " x "
            << c.frameHeight;
    }
}

TEST(WindowScale, ScaledSizesAreRoundedToWholePixels) {
    EXPECT_EQ(ScaledSize(692, 533, 1.0), (Size{692, 533}));
    EXPECT_EQ(ScaledSize(692, 533, 1.5), (Size{1038, 800}));
    EXPECT_EQ(ScaledSize(692, 533, 2.0), (Size{1384, 1066}));
    EXPECT_EQ(ScaledSize(692, 533, 0.5), (Size{346, 267}));
    EXPECT_EQ(ScaledSize(692, 533, 1000.0 / 533), (Size{1298, 1000}));
}

TEST(WindowScale, AWindowIsMovedOnlyAsFarAsItTakesToStayInsideTheArea) {
    const struct {
        int position, size, start, length, kept;
    } cases[] = {
        {60, 700, 0, 1920, 60},         // fits where it asks to stand
        {60, 1900, 0, 1920, 20},        // moved left just enough
        {60, 2000, 0, 1920, 0},         // longer than the area: at its start
        {6, 1055, 0, 1055, 0},          // exactly as long as the area
        {6, 500, 32, 1048, 32},         // above a panel at the top: moved below it
        {1930, 700, 1920, 1920, 1930},  // on a second display
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepInside(c.position, c.size, c.start, c.length), c.kept)
            << c.size << " at " << c.position << " in " << c.start << " + " << c.length;
    }
}

TEST(WindowScale, ThePictureFillsTheWindowWithItsShapeKeptAndCentred) {
    const struct {
        int windowWidth, windowHeight;
        PictureRect rect;
    } cases[] = {
        {692, 533, {0, 0, 692, 533}},
        {1384, 1066, {0, 0, 1384, 1066}},
        {1038, 800, {0, 0, 1038, 800}},    // 1.5 times, rounded: no border
        {1298, 1000, {0, 0, 1298, 1000}},  // 1000 / 533 times, rounded: no border
        {1100, 700, {95, 0, 909, 700}},    // wider than the picture: black bands left and right
        {1000, 900, {0, 65, 1000, 770}},   // taller: bands above and below
        {1920, 1080, {259, 0, 1402, 1080}},
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitPicture(692, 533, c.windowWidth, c.windowHeight), c.rect)
            << c.windowWidth << " x " << c.windowHeight;
    }
}

TEST(WindowScale, PointerPositionsFallOnThePicturePixelTheyShow) {
    const struct {
        int window, start, size, picture;
    } cases[] = {
        // At whole factors, a block of window pixels per picture pixel.
        {0, 0, 692, 0},
        {691, 0, 692, 691},
        {0, 0, 1384, 0},
        {1, 0, 1384, 0},
        {2, 0, 1384, 1},
        {250, 0, 1384, 125},
        {251, 0, 1384, 125},
        {1383, 0, 1384, 691},
        // At 1.5 times: window pixel 0 shows picture pixel 0, and pixels 1 and 2 show pixel 1
        // (the first of them blended with pixel 0); 3 shows pixel 2.
        {0, 0, 1038, 0},
        {1, 0, 1038, 1},
        {2, 0, 1038, 1},
        {3, 0, 1038, 2},
        {1037, 0, 1038, 691},
        // Beside the picture: the border on either side is outside it.
        {94, 95, 909, -1},
        {95, 95, 909, 0},
        {1003, 95, 909, 691},
        {1004, 95, 909, 692},
        {-1, 0, 1384, -1},
        {-3, 0, 1384, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowToPicture(c.window, c.start, c.size, 692), c.picture)
            << "window pixel " << c.window << " of a picture at " << c.start << ", " << c.size << " wide";
    }
}

TEST(WindowScale, EveryPicturePixelShowsWhereAPointerFindsIt) {
    // Clicks are aimed at PictureToWindow; each must come back to the pixel aimed at.
    for (const int size : {692, 909, 1038, 1298, 1384, 2076, 5536}) {
        for (const int start : {0, 95}) {
            for (int p = 0; p < 692; ++p) {
                const int window = PictureToWindow(p, start, size, 692);
                ASSERT_EQ(WindowToPicture(window, start, size, 692), p) << "pixel " << p << " at " << size << " wide";
            }
        }
    }
}

}  // namespace
}  // namespace velmor::platform
