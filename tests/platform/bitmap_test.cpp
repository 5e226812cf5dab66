// Tests of BMP loading: every usual depth, and clear errors for missing, corrupt and oversized files.
#include "platform/bitmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/error.h"
#include "tests/platform/bmp_builder.h"

namespace velmor::platform {
namespace {

using testing::MakeBmp;
using testing::PutLe32;
using testing::WriteFile;

class BitmapLoad : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("velmor_bitmap_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir_ / name;
        WriteFile(path, bytes);
        return path.string();
    }

    // Loading must fail with a message that names the file and says what is wrong.
    void ExpectError(const std::string& path, const std::string& problem) {
        Bitmap bitmap;
        try {
            bitmap.LoadFromFile(path);
            ADD_FAILURE() << path << " loaded without an error";
        } catch (const Error& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(problem), std::string::npos) << text;
        }
        EXPECT_TRUE(bitmap.Empty());
    }

    std::filesystem::path dir_;
};

// A 3 x 2 picture: odd width, so every depth has padded rows.
const std::vector<TColor> kColours = {RGB(255, 0, 0), RGB(0, 255, 0),   RGB(0, 0, 255),
                                      RGB(9, 8, 7),   RGB(255, 255, 255), RGB(0, 0, 0)};

TEST_F(BitmapLoad, EveryUsualDepthDecodesToTheSamePixels) {
    struct Case {
        int bits;
        bool topDown;
    };
    const Case cases[] = {{1, false}, {4, false}, {8, false}, {24, false}, {32, false}, {24, true}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.bits) + (c.topDown ? " top-down" : ""));
        std::vector<TColor> palette;
        std::vector<std::uint32_t> values;
        std::vector<TColor> expected;
        if (c.bits == 1) {
            // Two colours only: a checker of white and a dark grey.
            palette = {RGB(20, 30, 40), RGB(255, 255, 255)};
            values = {0, 1, 0, 1, 0, 1};
            for (auto v : values) expected.push_back(palette[v]);
        } else if (c.bits <= 8) {
            palette.assign(static_cast<std::size_t>(1) << c.bits, clBlack);
            for (std::size_t i = 0; i < kColours.size(); ++i) {
                palette[palette.size() - 1 - i] = kColours[i];
                values.push_back(static_cast<std::uint32_t>(palette.size() - 1 - i));
            }
            expected = kColours;
        } else {
            values.assign(kColours.begin(), kColours.end());
            expected = kColours;
        }
        const std::string path = Write("pic" + std::to_string(c.bits) + ".bmp", MakeBmp(3, 2, c.bits, palette, values, c.topDown));
        Bitmap bitmap;
        bitmap.LoadFromFile(path);
        ASSERT_EQ(bitmap.Width(), 3);
        ASSERT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(bitmap.Pixels(), expected);
        EXPECT_EQ(bitmap.PixelAt(2, 1), expected[5]);
    }
}

TEST_F(BitmapLoad, MissingFileIsNamed) { ExpectError((dir_ / "ab03.bmp").string(), "file not found"); }

TEST_F(BitmapLoad, FolderIsNoPicture) {
    std::filesystem::create_directories(dir_ / "folder.bmp");
    ExpectError((dir_ / "folder.bmp").string(), "is a folder");
}

TEST_F(BitmapLoad, CorruptFilesAreRefusedWithTheirProblem) {
    const auto good = MakeBmp(3, 2, 24, {}, {kColours.begin(), kColours.end()});
    auto truncated = good;
    truncated.resize(truncated.size() - 3);
    auto headerOnly = good;
    headerOnly.resize(20);
    auto huge = good;
    PutLe32(huge, 18, 100000);
    auto negativeWidth = good;
    PutLe32(negativeWidth, 18, static_cast<std::uint32_t>(-5));
    auto zeroHeight = good;
    PutLe32(zeroHeight, 22, 0);
    auto badDepth = good;
    testing::PutLe16(badDepth, 28, 7);
    auto badHeader = good;
    PutLe32(badHeader, 14, 99);
    auto offsetPastEnd = good;
    PutLe32(offsetPastEnd, 10, 0x7FFFFFF0);
    auto runLength = MakeBmp(4, 2, 8, std::vector<TColor>(256, clBlack), {1, 1, 1, 1, 2, 2, 2, 2});
    PutLe32(runLength, 30, 1);
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string problem;
    };
    const Case cases[] = {
        {"empty.bmp", {}, "not a valid bitmap (no BMP signature)"},
        {"png.bmp", png, "not a valid bitmap (no BMP signature)"},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "no BMP signature"},
        {"truncated.bmp", truncated, "truncated pixel data"},
        {"header.bmp", headerOnly, "truncated header"},
        {"huge.bmp", huge, "too large"},
        {"negative.bmp", negativeWidth, "empty picture"},
        {"zero.bmp", zeroHeight, "empty picture"},
        {"depth.bmp", badDepth, "unsupported depth"},
        {"info.bmp", badHeader, "unknown header size"},
        {"offset.bmp", offsetPastEnd, "truncated pixel data"},
        {"rle.bmp", runLength, "not a valid bitmap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectError(Write(c.name, c.bytes), c.problem);
    }
}

TEST_F(BitmapLoad, FailedLoadKeepsThePreviousPicture) {
    Bitmap bitmap;
    bitmap.LoadFromFile(Write("good.bmp", MakeBmp(3, 2, 24, {}, {kColours.begin(), kColours.end()})));
    EXPECT_THROW(bitmap.LoadFromFile((dir_ / "missing.bmp").string()), Error);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Pixels(), kColours);
}

TEST(BitmapConstruct, PixelCountMustMatchTheSize) {
    EXPECT_THROW(Bitmap(2, 2, std::vector<TColor>(3)), Error);
    Bitmap empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(Bitmap(1, 1, {clRed}).Empty());
}

}  // namespace
}  // namespace velmor::platform
