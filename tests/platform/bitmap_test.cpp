// Tests of BMP loading: every usual depth, and clear errors for missing, corrupt and oversized files.
#include "platform/bitmap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "tests/platform/bmp_builder.h"
#include "tests/support/scratch_dir.h"

namespace velmor::platform {
namespace {

using testing::MakeBmp;
using testing::PutLe32;
using testing::WriteFile;

// Loads BMP files written to a scratch folder and checks the decoded pixels or the exact refusal.
// Most tests build bytes with MakeBmp, patch header fields at fixed offsets with PutLe16 or
// PutLe32, store them through Write and pass the path to Bitmap::LoadFromFile. Refusals go through
// the fixture's two error helpers, the second of which takes the caller's bitmap and budget so
// that both can be inspected afterwards. The last two tests need no files: they cover shrinking
// and the constructor's size check.
class BitmapLoad : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir_.File(name);
        WriteFile(path, bytes);
        return path;
    }

    // Loading must fail with a message that names the file and says what is wrong.
    void ExpectError(const std::string& path, const std::string& problem) {
        // The bitmap is new for this call, so the check for emptiness at the end shows that a
        // refused load left no half-decoded picture in it.
        Bitmap bitmap;
        try {
            bitmap.LoadFromFile(path);
            // By default a failure recorded here does not throw, so the catch below is entered
            // only by the loader's own error. An exception of another type leaves the helper and
            // fails the test.
            ADD_FAILURE() << path << " loaded without an error";
        } catch (const Error& e) {
            const std::string text = e.what();
            // A search with rfind limited to position 0 is a starts-with test: the message must
            // open with the path, a colon and a blank, not merely contain them.
            EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(problem), std::string::npos) << text;
        }
        EXPECT_TRUE(bitmap.Empty());
    }

    // Compares the whole message, where ExpectError looks only for a part of it. The bitmap may
    // already hold a picture from an earlier load, so its state is not checked here.
    void ExpectErrorFrom(Bitmap& bitmap, PictureBudget& budget, const std::string& path, const std::string& problem) {
        try {
            bitmap.LoadFromFile(path, budget);
            ADD_FAILURE() << path << " loaded without an error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), path + ": " + problem);
        }
    }

    // GoogleTest builds a new fixture for each test, so this folder object is not shared between
    // them.
    velmor::testing::ScratchDir dir_{"bitmap"};
};

// A 3 x 2 picture: odd width, so every depth has padded rows.
const std::vector<TColor> kColours = {RGB(255, 0, 0), RGB(0, 255, 0),     RGB(0, 0, 255),
                                      RGB(9, 8, 7),   RGB(255, 255, 255), RGB(0, 0, 0)};

TEST_F(BitmapLoad, EveryUsualDepthDecodesToTheSamePixels) {
    struct Case {
        int bits;
        bool topDown;
    };
    // The top-down repeats of 24 and 8 bits reuse the names of their bottom-up files, so each case
    // must write its file before loading it.
    const Case cases[] = {{1, false}, {4, false}, {8, false}, {24, false}, {32, false}, {24, true}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.bits) + (c.topDown ? " top-down" : ""));
        std::vector<TColor> palette;
        std::vector<std::uint32_t> values;
        std::vector<TColor> expected;
        if (c.bits == 1) {
            // Two colours only: a checker of white and a dark grey.
            palette = {RGB(20, 30, 40), RGB(255, 255, 255)};
            // Read three to a row this gives 0 1 0 above 1 0 1, so swapped rows or a reversed bit
            // order across the wrong width would show.
            values = {0, 1, 0, 1, 0, 1};
            for (auto v : values) expected.push_back(palette[v]);
        } else if (c.bits <= 8) {
            palette.assign(static_cast<std::size_t>(1) << c.bits, clBlack);
            for (std::size_t i = 0; i < kColours.size(); ++i) {
                // The colours sit at the top end of the palette, the first one last: with 4 bits
                // they take indices 15 down to 10, with 8 bits 255 down to 250. A decoder that
                // dropped the high bits of an index would find black there.
                palette[palette.size() - 1 - i] = kColours[i];
                values.push_back(static_cast<std::uint32_t>(palette.size() - 1 - i));
            }
            expected = kColours;
        } else {
            // Above 8 bits there is no palette, so the values handed to the builder are the
            // colours themselves.
            values.assign(kColours.begin(), kColours.end());
            expected = kColours;
        }
        const std::string path =
            Write("pic" + std::to_string(c.bits) + ".bmp", MakeBmp(3, 2, c.bits, palette, values, c.topDown));
        Bitmap bitmap;
        bitmap.LoadFromFile(path);
        ASSERT_EQ(bitmap.Width(), 3);
        ASSERT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(bitmap.Pixels(), expected);
        // In a picture 3 wide, column 2 of row 1 is element 1 * 3 + 2 = 5, which ties PixelAt to
        // the row-by-row order of Pixels.
        EXPECT_EQ(bitmap.PixelAt(2, 1), expected[5]);
    }
}

TEST_F(BitmapLoad, MissingFileIsNamed) { ExpectError(dir_.File("ab03.bmp"), "file not found"); }

TEST_F(BitmapLoad, FolderIsNoPicture) {
    std::filesystem::create_directories(dir_.Path() / "folder.bmp");
    ExpectError(dir_.File("folder.bmp"), "is a folder");
}

TEST_F(BitmapLoad, CorruptFilesAreRefusedWithTheirProblem) {
    // A sound file of 54 header bytes and two rows of 12, 78 bytes in all. Most cases below are
    // copies with one thing changed, so the expected message can come only from that change.
    const auto good = MakeBmp(3, 2, 24, {}, {kColours.begin(), kColours.end()});
    auto truncated = good;
    // Leaves 75 bytes, three short of what the header's 3 x 2 pixels need.
    truncated.resize(truncated.size() - 3);
    auto headerOnly = good;
    // The first 20 bytes still start with the signature, so this case gets past that check and
    // fails on the length of the header.
    headerOnly.resize(20);
    auto huge = good;
    // Offset 18 holds the width and offset 22 the height, each in four bytes.
    PutLe32(huge, 18, 100000);
    auto negativeWidth = good;
    PutLe32(negativeWidth, 18, static_cast<std::uint32_t>(-5));
    auto zeroHeight = good;
    PutLe32(zeroHeight, 22, 0);
    auto badDepth = good;
    // The depth is a two-byte field at offset 28, so it must be patched with PutLe16 or the
    // compression field after it would change too.
    testing::PutLe16(badDepth, 28, 7);
    auto badHeader = good;
    // Offset 14 holds the size of the info header, which MakeBmp sets to 40.
    PutLe32(badHeader, 14, 99);
    auto offsetPastEnd = good;
    // The two pixel rows take 24 bytes, and 0x7FFFFFF0 + 24 is 0x80000008, past the largest signed
    // 32-bit number. The bounds check must hold for such an offset as well.
    PutLe32(offsetPastEnd, 10, 0x7FFFFFF0);
    auto runLength = MakeBmp(4, 2, 8, std::vector<TColor>(256, clBlack), {1, 1, 1, 1, 2, 2, 2, 2});
    // Offset 30 is the compression field; 1 means run-length coding of 8-bit pixels.
    PutLe32(runLength, 30, 1);
    // 54 bytes claiming 16384 x 16384 pixels under an unknown compression read as unsigned: the
    // decoder would make a picture of 1 GB from zeros.
    std::vector<std::uint8_t> claimsHuge = MakeBmp(1, 1, 24, {}, {0});
    // Cuts the single pixel row off, so only the two headers remain.
    claimsHuge.resize(54);
    PutLe32(claimsHuge, 18, 16384);
    PutLe32(claimsHuge, 22, 16384);
    PutLe32(claimsHuge, 30, 0xFFFFFFFF);
    auto claimsHugeRle = claimsHuge;
    PutLe32(claimsHugeRle, 30, 2);
    // Compression 2 belongs to 4-bit pixels, so the depth is changed with it. The size must still
    // be what is refused.
    testing::PutLe16(claimsHugeRle, 28, 4);
    auto justTooWide = MakeBmp(1, 1, 24, {}, {0});
    // One pixel over the limit; the test of the largest size loads a picture 4096 wide.
    PutLe32(justTooWide, 18, 4097);
    auto maskedTruncated = MakeBmp(4, 4, 32, {}, std::vector<std::uint32_t>(16, clRed));
    // Compression 3 marks pixels described by colour masks. The 4 x 4 pixels need 64 bytes and the
    // cut leaves 60, so this kind is measured against the file too.
    PutLe32(maskedTruncated, 30, 3);
    maskedTruncated.resize(maskedTruncated.size() - 4);
    // A PNG signature and the start of its first chunk: a picture, but not a bitmap, whatever its
    // name says.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"empty.bmp", {}, "not a valid bitmap (no BMP signature)"},
        {"png.bmp", png, "not a valid bitmap (no BMP signature)"},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "no BMP signature"},
        {"truncated.bmp", truncated, "the header's size of 3 x 2 pixels does not fit the file"},
        {"header.bmp", headerOnly, "truncated header"},
        {"huge.bmp", huge, "too large"},
        {"negative.bmp", negativeWidth, "empty picture"},
        {"zero.bmp", zeroHeight, "empty picture"},
        {"depth.bmp", badDepth, "unsupported depth"},
        {"info.bmp", badHeader, "unknown header size"},
        {"offset.bmp", offsetPastEnd, "does not fit the file"},
        {"rle.bmp", runLength, "not a valid bitmap (unsupported compression 1)"},
        {"claims-huge.bmp", claimsHuge, "picture too large: 16384 x 16384"},
        {"claims-huge-rle.bmp", claimsHugeRle, "picture too large"},
        {"too-wide.bmp", justTooWide, "picture too large: 4097 x 1"},
        {"masked.bmp", maskedTruncated, "does not fit the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty and the five-byte file must be reported for their signature, not as truncated
        // headers, so the signature is judged first.
        ExpectError(Write(c.name, c.bytes), c.problem);
    }
}

TEST_F(BitmapLoad, AnUnknownCompressionIsRefusedWhateverTheSize) {
    // The last two values have the top bit set. The message must print them as 2147483648 and
    // 4294967295, which holds only if the field is read and printed as unsigned.
    for (const std::uint32_t compression : {2u, 4u, 5u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(compression);
        // The picture is tiny, so no size limit can be what refuses it.
        auto bytes = MakeBmp(2, 2, 24, {}, {kColours.begin(), kColours.begin() + 4});
        PutLe32(bytes, 30, compression);
        ExpectError(Write("c.bmp", bytes), "unsupported compression " + std::to_string(compression));
    }
}

TEST_F(BitmapLoad, ThePicturesOfTheLargestSizeStillLoad) {
    Bitmap wide;
    // One row of 4096 pixels reaches the width limit exactly; the case of 4097 is refused above.
    wide.LoadFromFile(Write("wide.bmp", MakeBmp(4096, 1, 24, {}, std::vector<std::uint32_t>(4096, clRed))));
    EXPECT_EQ(wide.Width(), 4096);
    EXPECT_EQ(wide.PixelAt(4095, 0), clRed);
}

TEST_F(BitmapLoad, PicturesTakeTheirPixelsFromABudgetAndOneThatDoesNotFitIsRefused) {
    // Room for 100 pixels of 4 bytes: a 6 x 10 picture, then not a 5 x 9 one, then a 4 x 10 one.
    PictureBudget budget(400);
    // Sixty values are enough for the largest of the three pictures; MakeBmp reads only the first
    // width times height of them.
    const std::vector<std::uint32_t> zeros(60, 0);
    Bitmap first;
    first.LoadFromFile(Write("a.bmp", MakeBmp(6, 10, 1, {clRed, clBlue}, zeros)), budget);
    // 6 x 10 pixels of 4 bytes cost 240, and 400 - 240 leaves 160. The charge is for decoded
    // pixels: at 1 bit the file itself stores only 40 bytes of them.
    EXPECT_EQ(budget.Left(), 160);
    Bitmap second;
    // 5 x 9 x 4 is 180, more than the 160 left. The message says 0 MB because the budget of 400
    // bytes is less than one whole megabyte.
    ExpectErrorFrom(second, budget, Write("b.bmp", MakeBmp(5, 9, 1, {clRed, clBlue}, zeros)),
                    "not loaded: its 5 x 9 pixels would take the pictures past the 0 MB they may use together");
    // The refused picture took nothing, not even the part that would have fitted.
    EXPECT_EQ(budget.Left(), 160);
    Bitmap third;
    third.LoadFromFile(Write("c.bmp", MakeBmp(4, 10, 1, {clRed, clBlue}, zeros)), budget);
    // 4 x 10 x 4 is 160, so a picture that uses up the budget to the last byte is still accepted.
    EXPECT_EQ(budget.Left(), 0);
    EXPECT_EQ(third.Pixels().size(), 40u);
    // A picture refused for what is wrong with it costs nothing.
    PictureBudget untouched(400);
    auto wrong = MakeBmp(2, 2, 24, {}, {kColours.begin(), kColours.begin() + 4});
    // At 2 x 2 the picture would need only 16 of the 400 bytes, so the refusal is due to the
    // compression alone.
    PutLe32(wrong, 30, 2);
    ExpectErrorFrom(second, untouched, Write("d.bmp", wrong), "not a valid bitmap (unsupported compression 2)");
    EXPECT_EQ(untouched.Left(), 400);
}

TEST_F(BitmapLoad, KeptPicturesServeOnlyTheUnchangedFileAndStillTakeTheirShare) {
    KeepDecodedPictures(true);
    const std::string path = Write("kept.bmp", MakeBmp(3, 2, 24, {}, {kColours.begin(), kColours.end()}));
    // Exactly two decoded copies: 3 x 2 pixels of 4 bytes are 24, twice that is 48.
    PictureBudget budget(3 * 2 * 4 * 2);
    Bitmap first;
    first.LoadFromFile(path, budget);
    Bitmap again;
    again.LoadFromFile(path, budget);
    EXPECT_EQ(again.Pixels(), kColours);
    // Both loads were charged, although the second could be served from the kept picture.
    EXPECT_EQ(budget.Left(), 0);
    // A third one does not fit, kept or not.
    ExpectErrorFrom(again, budget, path,
                    "not loaded: its 3 x 2 pixels would take the pictures past the 0 MB they "
                    "may use together");
    // A file that was replaced is decoded anew, and one that went is missed.
    const std::vector<std::uint32_t> blue(6, clBlue);
    // The new file has the same path, dimensions and length as the old one, so comparing only
    // those would wrongly serve the kept picture.
    std::filesystem::rename(Write("new.bmp", MakeBmp(3, 2, 24, {}, blue)), path);
    Bitmap changed;
    changed.LoadFromFile(path);
    EXPECT_EQ(changed.Pixels(), std::vector<TColor>(6, clBlue));
    std::filesystem::remove(path);
    // Even a picture that is kept may not stand in for a file that no longer exists.
    ExpectError(path, "file not found");
    // The switch is set by a free function and not held by the fixture, so it is turned off here
    // for the tests that follow in the same process.
    KeepDecodedPictures(false);
}

TEST_F(BitmapLoad, WhatIsNoFileIsRefusedWithoutWaiting) {
    const std::string pipe = dir_.File("pipe.bmp");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // loader that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(dir_.Path() / "folder.bmp");
    ExpectError(pipe, "is a named pipe, not a file");
    ExpectError(dir_.File("folder.bmp"), "is a folder, not a file");
    // Reading this device never reaches an end, so it has to be refused by its kind and not by its
    // contents.
    ExpectError("/dev/zero", "is a device, not a file");
    ExpectError(dir_.File("absent.bmp"), "file not found");
}

TEST_F(BitmapLoad, FailedLoadKeepsThePreviousPicture) {
    Bitmap bitmap;
    bitmap.LoadFromFile(Write("good.bmp", MakeBmp(3, 2, 24, {}, {kColours.begin(), kColours.end()})));
    // The load must fail before the bitmap's size or pixels are touched; otherwise the two checks
    // below would see a changed or empty picture.
    EXPECT_THROW(bitmap.LoadFromFile(dir_.File("missing.bmp")), Error);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Pixels(), kColours);
}

TEST(BitmapShrink, ALargePictureIsAveragedDownToFit) {
    // 600 x 300: the left half red, the right half blue; shrunk to 256 across, the sides keep
    // their colours, the proportions stay and the middle column mixes them.
    std::vector<TColor> pixels(600 * 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) pixels[static_cast<std::size_t>(y) * 600 + x] = x < 300 ? clRed : clBlue;
    }
    // The longer side sets the scale: 300 * 256 / 600 gives a height of 128.
    const Bitmap shrunk = ShrinkToFit(Bitmap(600, 300, pixels), 256);
    ASSERT_EQ(shrunk.Width(), 256);
    EXPECT_EQ(shrunk.Height(), 128);
    EXPECT_EQ(shrunk.PixelAt(0, 0), clRed);
    EXPECT_EQ(shrunk.PixelAt(255, 127), clBlue);

    // In proportion the width would be 3 * 256 / 2100, about 0.37, so it must be raised to 1 to
    // keep the picture from vanishing.
    const Bitmap tall = ShrinkToFit(Bitmap(3, 2100, std::vector<TColor>(3 * 2100, clLime)), 256);
    EXPECT_EQ(tall.Width(), 1);
    EXPECT_EQ(tall.Height(), 256);
    EXPECT_EQ(tall.PixelAt(0, 100), clLime);

    const Bitmap small(32, 32, std::vector<TColor>(32 * 32, clAqua));
    // A picture that already fits is returned as it is and never enlarged.
    EXPECT_EQ(ShrinkToFit(small, 256).Pixels(), small.Pixels());
    EXPECT_TRUE(ShrinkToFit(Bitmap(), 256).Empty());
}

TEST(BitmapConstruct, PixelCountMustMatchTheSize) {
    // Two by two needs four pixels; three must throw, since reading the last one would run past
    // the end.
    EXPECT_THROW(Bitmap(2, 2, std::vector<TColor>(3)), Error);
    Bitmap empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(Bitmap(1, 1, {clRed}).Empty());
}

}  // namespace
}  // namespace velmor::platform
