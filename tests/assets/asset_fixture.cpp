// Level files and a way to run the generator program for the asset tests.
#include "asset_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/bitmap.h"
#include "tools/assetgen/art_common.h"

namespace velmor::tools::testing {
namespace {

// Frees the process-wide font caches after the last test, so the leak checker reports only
// leaks of our own.
class FontCacheRelease : public ::testing::Environment {
public:
    void TearDown() override { ReleaseFontCaches(); }
};
// Registration happens during static initialisation, so the environment is known before any test
// runs. GoogleTest takes ownership and deletes the object; the pointer exists only to have
// something to initialise.
[[maybe_unused]] ::testing::Environment* const kFontCacheRelease =
    ::testing::AddGlobalTestEnvironment(new FontCacheRelease);

}  // namespace

void WriteLevelFile(const std::filesystem::path& path, int levels,
                    const std::map<int, std::vector<std::string>>& molecules) {
    // Binary mode keeps the CR LF pairs written below exactly as they stand on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "Levels for the asset tests\r\n";
    for (int level = 1; level <= levels; ++level) {
        out << "* level " << level << "\r\n11111\r\n12L31\r\n11111\r\n+\r\n";
        const auto found = molecules.find(level);
        // Both branches yield a temporary vector, which the range-for keeps alive through the
        // loop. Entries of `molecules` numbered above `levels` are never looked up.
        for (const std::string& row : found == molecules.end() ? std::vector<std::string>{"2L3"} : found->second) {
            out << row << "\r\n";
        }
        out << "#\r\n";
    }
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error, so callers must check for
    // emptiness themselves.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RgbImage LoadPicture(const std::filesystem::path& path) {
    platform::Bitmap bitmap;
    bitmap.LoadFromFile(path.string());
    RgbImage image{bitmap.Width(), bitmap.Height(), {}};
    for (const platform::TColor c : bitmap.Pixels()) {
        // Repacks the colour as 0xRRGGBB: red 255, green 128, blue 0 becomes 0xFF8000.
        image.Pixels.push_back(static_cast<std::uint32_t>(platform::RedOf(c)) << 16 |
                               static_cast<std::uint32_t>(platform::GreenOf(c)) << 8 | platform::BlueOf(c));
    }
    return image;
}

std::pair<int, int> InkedColumns(const RgbImage& image, int x) {
    int first = image.Width;
    int last = -1;
    for (int i = 0; i < image.Width; ++i) {
        for (int j = 0; j < image.Height; ++j) {
            if (image.At(i, j) != 0) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
        }
    }
    // Ink in columns 2 to 7 of a picture drawn at 24 gives (26, 31).
    return {x + first, x + last};
}

int RunGenerator(const std::string& arguments, std::string& errors) {
    const ScratchDir scratch("assetgen-errors");
    const std::string errorFile = scratch.File("errors.txt");
    // The shell splits this line at spaces, so `arguments` and the paths in it must not need
    // quoting.
    const std::string command = std::string(VELMOR_ASSETGEN_EXE) + " " + arguments + " 2>" + errorFile;
    const int status = std::system(command.c_str());
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    // system() returns a wait status, not the exit code, so an exit with 2 has to be unpacked. A
    // shell that did not exit normally gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velmor::tools::testing
