// The whole generated set: complete, loadable by the game, within its places, and reproducible.
#include "tools/assetgen/asset_set.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "art_figures.h"
#include "asset_fixture.h"
#include "game/asset_files.h"
#include "game/atom_kinds.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
#include "tools/assetgen/bmp_writer.h"
#include "tools/assetgen/molecule_pictures.h"

#include "platform/canvas.h"
#include "platform/headless/headless_application.h"
#include "platform/headless/headless_media_player.h"
#include "platform/screen_rendering.h"

namespace velmor::tools {
namespace {

// The set is generated once for all tests here: drawing and synthesising everything takes a
// moment. The fixture's molecules include the largest grids in the narrowest and lowest places.
class AssetSet : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite. Since each TEST_F runs on a
    // fixture object of its own, the shared state has to be static; the tests read the set and
    // must leave it unchanged, because later tests look at the same files.
    static void SetUpTestSuite() {
        dir_ = new testing::ScratchDir("set");
        levelFile_ = dir_->Path() / "levels.txt";
        // Levels 42, 15, 38 and 16 get molecules of their own here; the other 40 keep the default
        // water molecule.
        testing::WriteLevelFile(levelFile_, 44,
                                {{42, std::vector<std::string>(8, "AAAAAAAA")},
                                 {15, std::vector<std::string>(8, "AAAAAAAA")},
                                 {38, std::vector<std::string>(8, "AAAAAAAA")},
                                 {16, {"0500", "2A30", "05!0", "2AAL3", "04!0", "02A3", "0040"}}});
        // The three paths are the level file to read, the directory for the set and the directory
        // for the PNG previews, which a later test looks up under "png".
        GenerateAssets({levelFile_, dir_->Path() / "out", dir_->Path() / "png"});
    }
    // The static pointer is owned by the suite, so it is deleted by hand here, after the last
    // test.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::filesystem::path Out() { return dir_->Path() / "out"; }

    // Valid only between SetUpTestSuite and TearDownTestSuite; Out() dereferences it without a
    // check, so it must not be called while other statics are initialised.
    static testing::ScratchDir* dir_;
    // Kept beyond the setup so that the generator program can be run on the very same levels and
    // its bytes compared with this set.
    static std::filesystem::path levelFile_;
};
testing::ScratchDir* AssetSet::dir_ = nullptr;
std::filesystem::path AssetSet::levelFile_;

// The set as the game and the run command expect it, spelled out here independently.
std::set<std::string> ExpectedNames() {
    // The names add up to 76: 42 sprites (00 to 41), 29 molecule pictures (25 and 4) and the 5
    // single files. Without the icon and the music that leaves 74 pictures.
    std::set<std::string> names;
    // The longest name, "for43.bmp", takes 10 bytes with its terminator, so 16 are enough for
    // these two-digit numbers.
    char name[16];
    for (int n = 0; n <= 41; ++n) {
        std::snprintf(name, sizeof name, "ab%02d.bmp", n);
        names.insert(name);
    }
    for (int n = 1; n <= 43; ++n) {
        // Numbers 26 to 39 are left out: no file is expected for them, and one that turned up
        // would fail the comparison of the directory.
        if (n <= 25 || n >= 40) {
            std::snprintf(name, sizeof name, "for%02d.bmp", n);
            names.insert(name);
        }
    }
    names.insert({"button.bmp", "dazodar.bmp", "finish.bmp", "velmor_icon.bmp", "dazodar.wav"});
    return names;
}

RgbImage Load(const std::filesystem::path& path) { return testing::LoadPicture(path); }
using testing::Brightness;

// The larger versions of the 74 pictures, at 2, 3 and 4 times: "ab00.2x.bmp" and so on.
std::set<std::string> ExpectedDetailNames() {
    std::set<std::string> names;
    for (const std::string& name : ExpectedNames()) {
        // The icon and the music have no larger versions; the other 74 names give 3 each, 222 in
        // all.
        if (name == "velmor_icon.bmp" || name == "dazodar.wav") continue;
        for (const char* factor : {".2x", ".3x", ".4x"}) {
            // Cutting 4 characters removes ".bmp", so "ab00.bmp" becomes "ab00", then
            // "ab00.2x.bmp".
            names.insert(name.substr(0, name.size() - 4) + factor + ".bmp");
        }
    }
    return names;
}

// The directory is compared as a whole set, so a stray file fails the test as surely as a missing
// one. With the larger versions it must hold 76 + 222 = 298 names.
TEST_F(AssetSet, HoldsExactlyTheFilesTheGameLoadsWithTheIconAndTheMusic) {
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(Out())) {
        written.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = ExpectedNames();
    const std::set<std::string> details = ExpectedDetailNames();
    expected.insert(details.begin(), details.end());
    EXPECT_EQ(written, expected);
    const std::vector<std::string> detailList = DetailFileNames();
    // Comparing through a set leaves the order of the library's list free.
    EXPECT_EQ(std::set<std::string>(detailList.begin(), detailList.end()), details);
    const std::vector<std::string> listed = AssetFileNames();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), ExpectedNames());
    // A set swallows duplicates, so the length of the list is checked as well: a name listed twice
    // would pass the line above but not this one.
    EXPECT_EQ(listed.size(), 76u);
}

TEST_F(AssetSet, EveryPictureLoadsAtItsSizeAndFitsItsPlace) {
    for (int n = 0; n < game::kSpriteFileCount; ++n) {
        const RgbImage sprite = Load(Out() / game::SpriteFileName(n));
        EXPECT_EQ(sprite.Width, 36) << game::SpriteFileName(n);
        EXPECT_EQ(sprite.Height, 36) << game::SpriteFileName(n);
    }
    // The limits are the last column and row a picture may cover, hence the - 1: a picture at x =
    // 100 may be 76 wide (100 + 76 - 1 = 175), and one starting at row 340 may be 100 high.
    for (const PanelPicture& use : FirstUses()) {
        const std::string name = game::MoleculePictureFileName(use.Picture);
        const RgbImage picture = Load(Out() / name);
        EXPECT_GT(picture.Width, 0) << name;
        EXPECT_LE(use.X + picture.Width - 1, 175) << name << " runs into the board";
        EXPECT_LE(340 + picture.Height - 1, 439) << name << " runs into the name box";
    }
    const RgbImage button = Load(Out() / "button.bmp");
    // The height is two faces of 15 rows with a dividing row between them: 0 to 14, 15, and 16 to
    // 30. The test of the arrows probes pixels by these rows.
    EXPECT_EQ(button.Width, 15);
    EXPECT_EQ(button.Height, 31);
    const RgbImage icon = Load(Out() / "velmor_icon.bmp");
    EXPECT_EQ(icon.Width, 32);
    EXPECT_EQ(icon.Height, 32);
    // The title at (24, 40) ends above the congratulation at (185, 440), which ends inside the
    // 692 x 533 window.
    const RgbImage title = Load(Out() / "dazodar.bmp");
    // Here the sum is the first column or row after the picture, so it may equal the limit. The
    // title may be up to 668 x 400, the congratulation up to 507 x 93.
    EXPECT_LE(24 + title.Width, 692);
    EXPECT_LE(40 + title.Height, 440);
    EXPECT_GE(title.Width, 400) << "the title is meant to be large";
    const RgbImage finish = Load(Out() / "finish.bmp");
    EXPECT_LE(185 + finish.Width, 692);
    EXPECT_LE(440 + finish.Height, 533);
}

TEST_F(AssetSet, AtTwiceTheSizeTheScreenShowsWallsAndFloorAsTheirPixelsEnlarged) {
    // A walled board of the generated sprites, drawn on the canvas and, at twice the client
    // area's size, by the screen's own rendering, which takes the sprites' larger versions.
    platform::Bitmap floor;
    platform::Bitmap wall;
    platform::Bitmap atom;
    floor.LoadFromFile((Out() / game::SpriteFileName(0)).string());
    wall.LoadFromFile((Out() / game::SpriteFileName(1)).string());
    atom.LoadFromFile((Out() / game::SpriteFileName(game::SpriteNumberOf('O'))).string());
    platform::ScreenRendering screen(platform::Canvas::kWidth, platform::Canvas::kHeight);
    // Exactly twice the size in both directions, so that each client pixel covers a whole block of
    // 2 x 2 screen pixels and can be compared without rounding.
    screen.Resize(2 * platform::Canvas::kWidth, 2 * platform::Canvas::kHeight);
    platform::Canvas canvas;
    canvas.ShowOn(&screen);
    for (int c = 1; c <= 5; ++c) {
        for (int r = 1; r <= 5; ++r) {
            // The outer ring of the 5 x 5 cells is wall (16 cells), the centre holds the atom, and
            // the 8 cells between are floor.
            const bool edge = r == 1 || r == 5 || c == 1 || c == 5;
            canvas.Draw(game::CellLeft(c), game::CellTop(r), edge ? wall : (r == 3 && c == 3 ? atom : floor));
        }
    }
    // The screen's pixels lie row by row, and a row is twice the canvas width long; the
    // coordinates are screen pixels, not client pixels.
    const auto screenPixel = [&](int x, int y) {
        return screen
            .Pixels()[static_cast<std::size_t>(y) * 2 * platform::Canvas::kWidth + static_cast<std::size_t>(x)];
    };
    int atomDetail = 0;
    for (int y = game::CellTop(1); y < game::CellTop(6); ++y) {
        for (int x = game::CellLeft(1); x < game::CellLeft(6); ++x) {
            // The cell of the atom is the one place where the screen may differ from the enlarged
            // client pixels, so it is counted instead of compared.
            const bool atomCell =
                x >= game::CellLeft(3) && x < game::CellLeft(4) && y >= game::CellTop(3) && y < game::CellTop(4);
            const platform::TColor client = *canvas.Pixel(x, y);
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    const platform::TColor shown = screenPixel(2 * x + i, 2 * y + j);
                    if (atomCell) {
                        // Counts the screen pixels that differ from the client pixel they cover.
                        // If the small sprite were merely enlarged, the count would stay 0.
                        atomDetail += shown != client;
                    } else {
                        // An assertion, so that a wrong wall or floor stops the test at its first
                        // pixel instead of reporting thousands.
                        ASSERT_EQ(shown, client) << "at (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
    // The ball and its letter are drawn anew at the finer grid, not as blocks.
    EXPECT_GT(atomDetail, 200);
}

TEST_F(AssetSet, EveryLargerVersionIsItsPictureAtItsFactorAndLooksLikeIt) {
    for (const std::string& name : ExpectedNames()) {
        if (name == "velmor_icon.bmp" || name == "dazodar.wav") continue;
        const RgbImage picture = Load(Out() / name);
        for (int factor = 2; factor <= 4; ++factor) {
            const std::string larger = name.substr(0, name.size() - 4) + "." + std::to_string(factor) + "x.bmp";
            const RgbImage detail = Load(Out() / larger);
            // The sizes are asserted because the loops below index the larger picture by factor
            // times the small one's coordinates and would leave it if it were smaller.
            ASSERT_EQ(detail.Width, picture.Width * factor) << larger;
            ASSERT_EQ(detail.Height, picture.Height * factor) << larger;
            // Averaged back over its blocks, the larger version is the picture itself, up to the
            // anti-aliasing of the curves and letters drawn at the finer grid (up to 9.5 in the
            // small letters of the molecule pictures).
            double difference = 0;
            for (int y = 0; y < picture.Height; ++y) {
                for (int x = 0; x < picture.Width; ++x) {
                    double sum = 0;
                    for (int j = 0; j < factor; ++j) {
                        // At factor 3 the pixel (5, 2) is compared with the mean of columns 15 to
                        // 17 and rows 6 to 8 of the larger version.
                        for (int i = 0; i < factor; ++i) sum += Brightness(detail.At(x * factor + i, y * factor + j));
                    }
                    difference += std::abs(sum / (factor * factor) - Brightness(picture.At(x, y)));
                }
            }
            // The limit applies to the mean difference over the whole picture, on the brightness
            // scale of 0 to 255, so a few strongly different pixels along an edge do not fail it.
            EXPECT_LT(difference / (picture.Width * picture.Height), 14.0) << larger << " differs from " << name;
        }
    }
}

TEST_F(AssetSet, TheVictoryPicturesStandUnderTheMiddleOfTheWindow) {
    // Where the inked part of a picture drawn at x begins and ends on the window.
    auto inked = [](const RgbImage& image, int x) {
        // The start values lie outside the picture on either side, so the first inked pixel
        // replaces both.
        int first = image.Width;
        int last = -1;
        for (int j = 0; j < image.Height; ++j) {
            for (int i = 0; i < image.Width; ++i) {
                // Pixels of brightness 24 or less count as background, so a faint fringe does not
                // shift the measured ends.
                if (Brightness(image.At(i, j)) > 24) {
                    first = std::min(first, i);
                    last = std::max(last, i);
                }
            }
        }
        return std::make_pair(x + first, x + last);
    };
    const auto [titleFirst, titleLast] = inked(Load(Out() / "dazodar.bmp"), game::kTitlePictureX);
    // First plus last is twice the middle of the ink, so a tolerance of 6 lets the middle lie
    // about 3 pixels off. In a window 692 wide, ink from 50 to 640 gives 690, which is 2 away and
    // passes.
    EXPECT_LE(std::abs(titleFirst + titleLast - game::kClientWidth), 6) << titleFirst << " to " << titleLast;
    const auto [finishFirst, finishLast] = inked(Load(Out() / "finish.bmp"), game::kFinishPictureX);
    EXPECT_LE(std::abs(finishFirst + finishLast - game::kClientWidth), 6) << finishFirst << " to " << finishLast;
    EXPECT_GE(finishFirst, game::kFinishPictureX);
}

TEST_F(AssetSet, FloorAndWallAreToldApartAndEverySpriteIsItsOwn) {
    auto mean = [](const RgbImage& image) {
        double sum = 0;
        for (const std::uint32_t p : image.Pixels) {
            sum += Brightness(p);
        }
        return sum / static_cast<double>(image.Pixels.size());
    };
    const RgbImage floor = Load(Out() / "ab00.bmp");
    const RgbImage wall = Load(Out() / "ab01.bmp");
    EXPECT_GT(mean(wall) - mean(floor), 50) << "the wall must stand out from the floor";
    EXPECT_GT(mean(floor), 15) << "the floor must not vanish into the black window";
    std::set<std::vector<std::uint32_t>> seen;
    for (int n = 0; n < game::kSpriteFileCount; ++n) {
        // The insertion reports false when the same pixels are already in the set, so every sprite
        // is compared with all those before it.
        EXPECT_TRUE(seen.insert(Load(Out() / game::SpriteFileName(n)).Pixels).second)
            << game::SpriteFileName(n) << " repeats an earlier sprite";
    }
}

// A bond must reach the cell's edge (or corner) so that it meets the neighbour's bond; where
// there is none, the edge shows floor.
TEST_F(AssetSet, BondsReachTheEdgeOfTheirSpriteAndNothingElseDoes) {
    const RgbImage floor = Load(Out() / "ab00.bmp");
    for (const game::AtomKind& kind : game::AtomKinds()) {
        const std::string name = game::SpriteFileName(game::SpriteNumberOf(kind.Code));
        const RgbImage sprite = Load(Out() / name);
        for (int d = 0; d < game::kBondDirCount; ++d) {
            // A direction is a step of -1, 0 or 1 in row and column: one of them zero means an
            // edge, neither zero means a corner.
            const int dr = game::kBondDirRow[static_cast<std::size_t>(d)];
            const int dc = game::kBondDirCol[static_cast<std::size_t>(d)];
            // The outermost pixels in that direction: a run along the middle of an edge, or the
            // 2 x 2 block in a corner.
            double brightest = 0;
            double floorThere = 0;
            // Of the 36 pixels along an edge, 14 to 21 are the middle 8, with 14 on either side; j
            // goes two pixels deep from the border.
            for (int i = 14; i <= 21; ++i) {
                for (int j = 0; j < 2; ++j) {
                    const int x = dc == 0 ? i : (dc > 0 ? 35 - j : j);
                    // For a corner, (i - 14) / 4 is 0 for i = 14 to 17 and 1 for 18 to 21, so the
                    // eight values fold into two rows. Down and to the right, i = 18 and j = 0
                    // give the pixel (35, 34).
                    const int y =
                        dr == 0 ? i : (dr > 0 ? 35 - (dc == 0 ? j : (i - 14) / 4) : (dc == 0 ? j : (i - 14) / 4));
                    brightest = std::max(brightest, Brightness(sprite.At(x, y)));
                    // The floor is measured at the same pixels, so that its own pattern is not
                    // taken for a bond.
                    floorThere = std::max(floorThere, Brightness(floor.At(x, y)));
                }
            }
            const bool bonded = kind.Bonds[static_cast<std::size_t>(d)] > 0;
            // The two limits leave a gap on purpose wide enough to catch half-drawn lines: over a
            // floor of 30, a bond must exceed 110 and a bare edge must stay below 55; anything
            // between fails either way.
            if (bonded) {
                EXPECT_GT(brightest, floorThere + 80) << name << " direction " << d << ": the bond stops short";
            } else {
                EXPECT_LT(brightest, floorThere + 25) << name << " direction " << d << ": a line where no bond is";
            }
        }
    }
}

TEST_F(AssetSet, TheChooserButtonsShowAnArrowEach) {
    const RgbImage button = Load(Out() / "button.bmp");
    // The arrows are dark on light faces; the row between the buttons is dark.
    EXPECT_LT(Brightness(button.At(7, 7)), 80);
    // Column 7 is the middle of the 15, and rows 7 and 23 are the middles of the two faces (23 =
    // 16 + 7). The light probes at rows 12 and 18 lie near the left edge, beside the arrows.
    EXPECT_LT(Brightness(button.At(7, 23)), 80);
    EXPECT_GT(Brightness(button.At(2, 12)), 150);
    EXPECT_GT(Brightness(button.At(2, 18)), 150);
    EXPECT_LT(Brightness(button.At(7, 15)), 40);
    // Up points up: the arrow is wider near its base (lower down) than near its tip.
    auto darkRun = [&](int y) {
        int n = 0;
        for (int x = 0; x < 15; ++x) {
            n += Brightness(button.At(x, y)) < 100 ? 1 : 0;
        }
        return n;
    };
    EXPECT_LT(darkRun(5), darkRun(9));
    // The lower arrow is measured at the upper one's rows mirrored about row 15: 9 becomes 21 and
    // 5 becomes 25, so its wide end must come first.
    EXPECT_GT(darkRun(21), darkRun(25));
}

TEST_F(AssetSet, TheTuneIsAFewSecondsOfSixteenBitSoundThatEndsInSilence) {
    const std::string path = (Out() / "dazodar.wav").string();
    // libsndfile wants the format field to be zero when a file is opened for reading, which the
    // empty braces ensure.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GE(seconds, 4.0);
    EXPECT_LE(seconds, 6.0);
    std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
    // This call counts in frames, one sample per channel each, while the buffer is sized in single
    // samples; hence the product above and the plain frame count here.
    ASSERT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);

    int peak = 0;
    for (const short s : samples) {
        // Widened to int first, so that -32768 becomes 32768 and fails the clipping check below.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 16000) << "loud enough to be heard";
    EXPECT_LT(peak, 32767) << "no clipping";
    // No click at either end: the first and last 5 ms stay close to silence and the very last
    // samples are zero.
    const auto edge = static_cast<std::size_t>(0.005 * info.samplerate * info.channels);
    for (std::size_t i = 0; i < edge; ++i) {
        // The index runs backwards from the last sample and counts every channel. In one channel
        // at 44100 Hz, 5 ms come to 220 samples.
        EXPECT_LT(std::abs(samples[samples.size() - 1 - i]), 200) << "at " << i << " from the end";
    }
    EXPECT_EQ(samples.back(), 0);
    EXPECT_EQ(samples.front(), 0);
    // Something plays through the first four seconds: no quarter second is silent.
    for (double t = 0; t + 0.25 <= 4.0; t += 0.25) {
        double energy = 0;
        // The time is cut to a whole frame before the channels are multiplied in, so a window
        // never begins in the middle of a frame. The steps of 0.25 are exact in binary, which
        // gives 16 windows, the last from 3.75 s.
        const auto from = static_cast<std::size_t>(t * info.samplerate) * info.channels;
        const auto to = static_cast<std::size_t>((t + 0.25) * info.samplerate) * info.channels;
        for (std::size_t i = from; i < to; ++i) {
            energy += static_cast<double>(samples[i]) * samples[i];
        }
        // The root mean square of the window, in sample units; unlike a peak, a single loud sample
        // hardly raises it.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(to - from)), 1000) << "quiet at " << t << " s";
    }
}

TEST_F(AssetSet, TheHeadlessPlayerOpensTheTune) {
    // Declared before the player, which is built on it, so that it is destroyed after it.
    platform::HeadlessApplication app;
    platform::HeadlessMediaPlayer player(app);
    player.FileName = (Out() / "dazodar.wav").string();
    // Asserted because the checks below are about an opened player.
    ASSERT_NO_THROW(player.Open());
    EXPECT_TRUE(player.IsOpen());
    EXPECT_GE(player.DurationMs(), 4000u);
    EXPECT_LE(player.DurationMs(), 6000u);
    player.Close();
}

TEST_F(AssetSet, PreviewsAreWrittenForEveryPictureAndTheBoard) {
    for (const std::string& name : AssetFileNames()) {
        // Leaves out the music. The list holds no larger versions, so previews are required only
        // for the 75 pictures at their own size, the icon included.
        if (name.ends_with(".bmp")) {
            const std::string png = name.substr(0, name.size() - 4) + ".png";
            EXPECT_TRUE(std::filesystem::is_regular_file(dir_->Path() / "png" / png)) << png;
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_->Path() / "png" / "board_level01.png"));
}

TEST_F(AssetSet, TwoRunsOfTheProgramWriteTheSameBytes) {
    std::string errors;
    // Each run is a process of its own with its own directory, so output that depended on the
    // time, on unseeded chance or on memory addresses would show as a difference.
    const auto first = dir_->Path() / "run1";
    const auto second = dir_->Path() / "run2";
    ASSERT_EQ(testing::RunGenerator("--levels " + levelFile_.string() + " --out " + first.string(), errors), 0)
        << errors;
    ASSERT_EQ(testing::RunGenerator("--levels " + levelFile_.string() + " --out " + second.string(), errors), 0)
        << errors;
    for (const std::string& name : ExpectedNames()) {
        const auto bytes = testing::ReadBytes(first / name);
        // Two empty files would compare equal, so the bytes must be there before the comparisons
        // mean anything.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, testing::ReadBytes(second / name)) << name << " differs between two runs";
        EXPECT_EQ(bytes, testing::ReadBytes(Out() / name)) << name << " differs from the library's run";
    }
}

// A plain TEST without the fixture, since it needs only level files that fail and not the
// generated set.
TEST(AssetProgram, FailsClearlyAndWritesNothingWhenTheLevelFileIsUnusable) {
    testing::ScratchDir dir("program_errors");
    std::string errors;
    const auto out = dir.Path() / "out";
    // This file is never created; the program must end with status 1 and name the path it could
    // not use.
    const auto missing = dir.Path() / "DAZODAR.TXT";
    EXPECT_EQ(testing::RunGenerator("--levels " + missing.string() + " --out " + out.string(), errors), 1);
    EXPECT_NE(errors.find(missing.string()), std::string::npos) << errors;

    const auto mismatched = dir.Path() / "mismatched.txt";
    // Level 31 gets "2A3" while level 8 keeps the default "2L3"; the generator must refuse the
    // pair and name both levels.
    testing::WriteLevelFile(mismatched, 44, {{31, {"2A3"}}});
    EXPECT_EQ(testing::RunGenerator("--levels " + mismatched.string() + " --out " + out.string(), errors), 1);
    EXPECT_NE(errors.find("levels 8 and 31"), std::string::npos) << errors;
    // Checked after both failing runs: not even the output directory may have been made.
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing may be written from a bad level file";

    // Without --levels the call itself is wrong, which has its own status: 2 with the usage text,
    // against 1 for an unusable level file.
    EXPECT_EQ(testing::RunGenerator("--out " + out.string(), errors), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos) << errors;
}

}  // namespace
}  // namespace velmor::tools
