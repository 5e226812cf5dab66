// Tests of font lookup and text metrics.
#include "platform/font_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/canvas.h"
#include "platform/error.h"

namespace velmor::platform {
namespace {

// Looks fonts up through the shared FontLibrary and compares the file names and pixel metrics it
// returns with fixed values or with one another. The tests build each FontSpec with MakeFont and
// pass it to the library; one also sets it on a Canvas, to see the error through drawing and
// measuring calls. FileName drops the directory, so the expected names hold wherever the fonts are
// installed. The exact numbers depend on the font files the lookup finds.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

FontSpec MakeFont(const std::string& name, int size, bool bold = false) {
    FontSpec font;
    font.Name = name;
    font.Size = size;
    font.Bold = bold;
    return font;
}

TEST(Fonts, GameFamiliesResolveToMetricCompatibleFiles) {
    struct Case {
        std::string name;
        bool bold;
        std::string file;
    };
    // The third and fifth rows spell the family in other letter cases and expect the same files as
    // "Courier New", so the lookup must ignore case.
    const Case cases[] = {
        {"Arial", false, "LiberationSans-Regular.ttf"},       {"Arial", true, "LiberationSans-Bold.ttf"},
        {"Courier new", false, "LiberationMono-Regular.ttf"}, {"Courier New", true, "LiberationMono-Bold.ttf"},
        {"courier new", true, "LiberationMono-Bold.ttf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileName(FontLibrary::Instance().FileFor(MakeFont(c.name, 10, c.bold))), c.file)
            << c.name << (c.bold ? " bold" : "");
    }
    const std::string sans = FileName(FontLibrary::Instance().FileFor(MakeFont("MS Sans Serif", 8)));
    EXPECT_TRUE(sans == "LiberationSans-Regular.ttf" || sans == "DejaVuSans.ttf") << sans;
}

TEST(Fonts, MissingFamilyIsAClearError) {
    const FontSpec missing = MakeFont("Velmor No Such Family", 10);
    try {
        FontLibrary::Instance().FileFor(missing);
        // FAIL returns from the test at once, so the canvas checks below run only after the
        // expected Error was caught.
        FAIL() << "a missing family resolved";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Velmor No Such Family\""), std::string::npos) << e.what();
    }
    Canvas canvas;
    // Setting a missing family does not throw by itself; the error comes when the canvas draws or
    // measures with it.
    canvas.Font = missing;
    EXPECT_THROW(canvas.TextOut(0, 0, "x"), Error);
    EXPECT_THROW(canvas.TextWidth("x"), Error);
}

TEST(Fonts, SizesArePointsAtNinetySixDpi) {
    // Pixels are points * 96 / 72, rounded to the nearest: 10 gives 13.33, so 13, and 8 gives
    // 10.67, so 11, where truncating would give 10.
    EXPECT_EQ(MakeFont("Arial", 10).PixelHeight(), 13);
    EXPECT_EQ(MakeFont("Arial", 12).PixelHeight(), 16);
    EXPECT_EQ(MakeFont("Arial", 8).PixelHeight(), 11);
    auto& fonts = FontLibrary::Instance();
    // The line box is the face's ascent plus descent: for this family about 1.12 em.
    EXPECT_EQ(fonts.LineHeight(MakeFont("Arial", 10)), 15);
    EXPECT_EQ(fonts.Ascent(MakeFont("Arial", 10)), 12);
    EXPECT_LT(fonts.LineHeight(MakeFont("Arial", 18)), fonts.LineHeight(MakeFont("Arial", 23)));
    EXPECT_LT(fonts.TextWidth(MakeFont("Arial", 10), "Velmor"), fonts.TextWidth(MakeFont("Arial", 20), "Velmor"));
}

TEST(Fonts, WidthsAddUpAndMonospaceIsFixed) {
    auto& fonts = FontLibrary::Instance();
    const FontSpec courier = MakeFont("Courier new", 10);
    EXPECT_EQ(fonts.TextWidth(courier, "iiii"), fonts.TextWidth(courier, "WWWW"));
    EXPECT_EQ(fonts.TextWidth(courier, "space"), 5 * fonts.TextWidth(courier, "s"));
    const FontSpec arial = MakeFont("Arial", 10);
    EXPECT_LT(fonts.TextWidth(arial, "iiii"), fonts.TextWidth(arial, "WWWW"));
    // No kerning: a text is as wide as its characters one by one.
    EXPECT_EQ(fonts.TextWidth(arial, "AVAV"), 2 * fonts.TextWidth(arial, "A") + 2 * fonts.TextWidth(arial, "V"));
    EXPECT_EQ(fonts.TextWidth(arial, ""), 0);
    // Bold letters are wider.
    EXPECT_LT(fonts.TextWidth(arial, "Step"), fonts.TextWidth(MakeFont("Arial", 10, true), "Step"));
    // Cyrillic bytes draw Cyrillic letters, which have width.
    EXPECT_GT(fonts.TextWidth(arial, "\xC6"), 0);
}

}  // namespace
}  // namespace velmor::platform
