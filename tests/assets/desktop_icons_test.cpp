// The desktop icons: every size written, and the smallest drawn for its 16 pixels.
#include "tools/assetgen/desktop_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "asset_fixture.h"
#include "tools/assetgen/art_common.h"

namespace velmor::tools {
namespace {

// An icon file's pixels, each 0xAARRGGBB as Cairo holds them (premultiplied, which leaves the
// colours of opaque pixels as they are).
struct Icon {
    int Size = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Size + x)]; }
};

Icon ReadIcon(const std::filesystem::path& file) {
    SurfacePtr surface(cairo_image_surface_create_from_png(file.string().c_str()));
    EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS) << file;
    Icon icon;
    icon.Size = cairo_image_surface_get_width(surface.get());
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), icon.Size) << file;
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < icon.Size; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        icon.Pixels.insert(icon.Pixels.end(), row, row + icon.Size);
    }
    return icon;
}

TEST(DesktopIcons, EverySizeIsWrittenAndTheSmallestShowsItsOxygenAsASolidDisc) {
    testing::ScratchDir dir("icons");
    WriteDesktopIcons(dir.Path());
    for (const int size : kDesktopIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(ReadIcon(dir.Path() / "hicolor" / name / "apps" / "velmor.png").Size, size) << name;
    }
    // At 16 pixels the oxygen is an unbroken red disc some seven pixels across, with no letter
    // or shading in it that would blur; reduced from the larger design it was half as much red.
    const Icon small = ReadIcon(dir.Path() / "hicolor" / "16x16" / "apps" / "velmor.png");
    int red = 0;
    int left = 16;
    int right = -1;
    int top = 16;
    int bottom = -1;
    int light = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t p = small.At(x, y);
            const int a = static_cast<int>(p >> 24);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            if (a == 255 && r > 180 && g < 90 && b < 90) {
                ++red;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            light += a == 255 && std::min({r, g, b}) > 200 ? 1 : 0;
        }
    }
    EXPECT_GE(red, 28);
    EXPECT_GE(right - left + 1, 6);
    EXPECT_GE(bottom - top + 1, 6);
    // The two hydrogens.
    EXPECT_GE(light, 12);
}

}  // namespace
}  // namespace velmor::tools
