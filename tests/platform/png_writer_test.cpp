// Tests of the PNG writer used for screenshots.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "platform/error.h"
#include "tests/support/scratch_dir.h"

namespace velmor::platform {
namespace {

TEST(PngWriter, WrittenPixelsReadBackExactly) {
    const velmor::testing::ScratchDir dir("png");
    const std::filesystem::path path = dir.File("pixels.png");
    // The six colours fill a picture 3 wide and 2 high, row by row. Pure red and blue would expose
    // swapped channels, and RGB(1, 2, 3) has a different value in each channel.
    const std::vector<TColor> pixels = {clRed, clLime, clBlue, clNavy, clWhite, RGB(1, 2, 3)};
    WritePng(path.string(), pixels, 3, 2);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    // The format must be set before the buffer is sized: PNG_IMAGE_SIZE counts three bytes a pixel
    // here, so 3 * 2 * 3 = 18 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    std::filesystem::remove(path);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(RGB(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]), pixels[i]) << "pixel " << i;
    }
}

TEST(PngWriter, FailuresNameTheFile) {
    const std::string path = "/nonexistent-velmor-dir/shot.png";
    try {
        WritePng(path, {clRed}, 1, 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the path.
        EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    }
    // Two pixels for a picture of 1 x 1: the count must agree with the size.
    EXPECT_THROW(WritePng("x.png", {clRed, clRed}, 1, 1), Error);
}

}  // namespace
}  // namespace velmor::platform
