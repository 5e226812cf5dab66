// The BMP writer: header fields, bottom-up padded rows, the Cairo surface copy, and a round trip.
#include "tools/assetgen/bmp_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "asset_fixture.h"
#include "tools/assetgen/art_common.h"

#include "platform/bitmap.h"

namespace velmor::tools {
namespace {

// Reads four bytes with the lowest first: 36 00 00 00 in hex is 54. The top byte is cast to
// unsigned before the shift, since a byte of 0x80 or more moved up by 24 would not fit a signed
// int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// Every pixel a different colour, so that a swapped row, column or channel shows.
RgbImage Pattern(int width, int height) {
    // Pixels are added row by row from the top. Red and green must stay within a byte, which holds
    // for x up to 6 and y up to 4; larger pictures would spill into the neighbouring channel. The
    // pixel at (1, 2) has red 45, green 127 and blue 22, that is 0x2D7F16.
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.Pixels.push_back(
                static_cast<std::uint32_t>((x * 40 + 5) << 16 | (y * 60 + 7) << 8 | (x + y * 10 + 1)));
        }
    }
    return image;
}

TEST(BmpWriter, HeadersAndPaddedBottomUpRowsForEveryPadding) {
    struct Case {
        int Width;
        int Height;
        // Three times the width, rounded up to a multiple of four: width 5 needs 15 bytes and is
        // stored in 16. It is written out in the cases, so the encoder's rounding is not checked
        // against a copy of itself.
        std::uint32_t RowBytes;
    };
    // Three bytes a pixel: widths 1 to 4 need 1, 2, 3 and 0 padding bytes, 5 needs 1 again.
    for (const Case c : {Case{1, 2, 4}, Case{2, 3, 8}, Case{3, 1, 12}, Case{4, 2, 12}, Case{5, 3, 16}}) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const RgbImage image = Pattern(c.Width, c.Height);
        const std::vector<std::uint8_t> bytes = EncodeBmp24(image);
        // The pixels follow 14 + 40 = 54 bytes of headers, so a 2 x 3 picture takes 54 + 8 * 3 =
        // 78. This is an ASSERT because the reads below index the bytes without a check.
        ASSERT_EQ(bytes.size(), 54 + c.RowBytes * c.Height);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(Le32(bytes, 2), bytes.size());
        EXPECT_EQ(Le32(bytes, 10), 54u);
        EXPECT_EQ(Le32(bytes, 14), 40u);
        EXPECT_EQ(Le32(bytes, 18), static_cast<std::uint32_t>(c.Width));
        EXPECT_EQ(Le32(bytes, 22), static_cast<std::uint32_t>(c.Height));  // positive: bottom-up
        EXPECT_EQ(Le16(bytes, 26), 1u);
        EXPECT_EQ(Le16(bytes, 28), 24u);
        EXPECT_EQ(Le32(bytes, 30), 0u);
        EXPECT_EQ(Le32(bytes, 34), c.RowBytes * c.Height);
        for (int y = 0; y < c.Height; ++y) {
            // The first stored row is the picture's bottom row.
            const std::size_t row = 54 + static_cast<std::size_t>(c.Height - 1 - y) * c.RowBytes;
            for (int x = 0; x < c.Width; ++x) {
                const std::uint32_t pixel = image.At(x, y);
                // Bytes are stored blue first, so 0x2D7F16 lies in the file as 16 7F 2D.
                EXPECT_EQ(bytes[row + 3 * x], pixel & 0xFF) << "blue at " << x << "," << y;
                EXPECT_EQ(bytes[row + 3 * x + 1], (pixel >> 8) & 0xFF) << "green at " << x << "," << y;
                EXPECT_EQ(bytes[row + 3 * x + 2], (pixel >> 16) & 0xFF) << "red at " << x << "," << y;
            }
            for (std::uint32_t pad = 3 * c.Width; pad < c.RowBytes; ++pad) {
                // Padding must be zero and not leftover memory, or equal pictures could give
                // different files.
                EXPECT_EQ(bytes[row + pad], 0);
            }
        }
    }
}

TEST(BmpWriter, RefusesPicturesWithoutPixelsOrWithTheWrongCount) {
    // The first picture has no size at all; the second claims 2 x 2 but brings three pixels, which
    // would leave the encoder reading past the end.
    EXPECT_THROW(EncodeBmp24(RgbImage{}), std::runtime_error);
    EXPECT_THROW(EncodeBmp24(RgbImage{2, 2, {1, 2, 3}}), std::runtime_error);
}

TEST(BmpWriter, CopiesASurfaceWhoseRowsArePadded) {
    // Seven pixels of RGB24 make rows of 28 bytes; Cairo may pad them further, which the copy
    // must skip.
    Canvas canvas(7, 3, Rgb8(10, 20, 30));
    // Fills just the last pixel of the last row, where a wrong row stride would have added up the
    // most. The rectangle lies on whole pixels, so no edge is blended.
    cairo_rectangle(canvas.Cr(), 6, 2, 1, 1);
    SetColour(canvas.Cr(), Rgb8(255, 128, 0));
    cairo_fill(canvas.Cr());
    const RgbImage image = canvas.Image();
    ASSERT_EQ(image.Width, 7);
    ASSERT_EQ(image.Height, 3);
    // The background 10, 20, 30 is 0A, 14, 1E in hex. The pixel at (5, 2), next to the filled one,
    // must still have it.
    EXPECT_EQ(image.At(0, 0), 0x0A141Eu);
    EXPECT_EQ(image.At(5, 2), 0x0A141Eu);
    EXPECT_EQ(image.At(6, 2), 0xFF8000u);
}

TEST(BmpWriter, WritingToAMissingFolderNamesTheFile) {
    try {
        WriteBmp24("/nonexistent-folder/x.bmp", Pattern(1, 1));
        // Reached only if nothing was thrown. FAIL returns from the test instead of throwing, so
        // the handler below does not catch it.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/x.bmp"), std::string::npos);
    }
}

TEST(BmpWriter, TheGamesBitmapLoaderReadsBackEveryPixel) {
    testing::ScratchDir dir("bmp_round_trip");
    // Widths 1 to 5 take in each possible padding, 0 to 3 bytes, so a loader and writer that
    // disagree on row length are caught.
    for (const int width : {1, 2, 3, 4, 5}) {
        const RgbImage image = Pattern(width, 3);
        const auto path = dir.Path() / ("p" + std::to_string(width) + ".bmp");
        WriteBmp24(path, image);
        platform::Bitmap bitmap;
        bitmap.LoadFromFile(path.string());
        // The size is asserted first, so the loops below ask only for pixels that the bitmap has.
        ASSERT_EQ(bitmap.Width(), width);
        ASSERT_EQ(bitmap.Height(), 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = image.At(x, y);
                // The casts keep the low byte of each shifted value, which splits 0xRRGGBB into
                // the three channels.
                EXPECT_EQ(bitmap.PixelAt(x, y),
                          platform::RGB(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                        static_cast<std::uint8_t>(p)))
                    << "at " << x << "," << y << " of width " << width;
            }
        }
    }
}

}  // namespace
}  // namespace velmor::tools
