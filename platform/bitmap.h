// A picture loaded from a BMP file, drawn at its own size by the canvas.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/colors.h"

namespace velmor::platform {

// The pixel memory that a set of pictures may take together, 4 bytes a pixel. A picture loaded
// against it takes its share once its header has been read, before a pixel is decoded; one that
// would go past the limit is refused at that point. So a folder of huge pictures costs no more
// than the limit in memory, and little more than reading the headers in time.
class PictureBudget {
public:
    explicit PictureBudget(std::int64_t bytes) : limit_(bytes), left_(bytes) {}
    std::int64_t Limit() const { return limit_; }
    std::int64_t Left() const { return left_; }

private:
    friend class Bitmap;
    std::int64_t limit_;
    std::int64_t left_;
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, std::vector<TColor> pixels);

    // Loads a BMP file by plain name (so from the current directory). On failure raises Error,
    // whose text names the file and the problem, and leaves the bitmap as it was. Only regular
    // files are read, and pictures of more than 4096 pixels either way are refused.
    void LoadFromFile(const std::string& fileName);
    // The same, and the picture takes its pixels from `budget`: one that does not fit what is
    // left of it is refused before it is decoded.
    void LoadFromFile(const std::string& fileName, PictureBudget& budget);

    bool Empty() const { return width_ == 0 || height_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major, Width() x Height(), each a TColor.
    const std::vector<TColor>& Pixels() const { return pixels_; }
    TColor PixelAt(int x, int y) const {
        assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "a pixel of the picture");
        return pixels_[static_cast<std::size_t>(y) * width_ + x];
    }

    // The same picture drawn `factor` times as large (2 to kMaxDetail), for a screen that shows
    // it enlarged: the file beside the one it was loaded from with ".<factor>x" before ".bmp"
    // ("ab00.2x.bmp"), read the first time it is asked for. Nothing when the picture came from no
    // file, there is no such file, or it is no valid bitmap of exactly that size; the picture
    // itself is never affected.
    static constexpr int kMaxDetail = 4;
    const Bitmap* Detail(int factor) const;
    // A copy that stays as it is, the same one for every caller until the picture is loaded anew,
    // so that a drawing can be kept to be drawn again without copying the pixels each time.
    std::shared_ptr<const Bitmap> Shared() const;

private:
    struct DetailSet {
        std::array<std::shared_ptr<const Bitmap>, kMaxDetail + 1> Pictures;
        std::array<bool, kMaxDetail + 1> Tried{};
    };
    // Raises Error when a picture of this size does not fit what is left of the budget.
    // Remembers where the picture came from and forgets what belonged to the one before.
    void Loaded(const std::string& fileName);
    static void CheckShare(const std::string& fileName, const PictureBudget& budget, std::int64_t width,
                           std::int64_t height);

    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
    std::string fileName_;
    // Shared with the copies, which show the same picture.
    mutable std::shared_ptr<DetailSet> details_;
    mutable std::shared_ptr<const Bitmap> shared_;
};

// The name of the file that holds `fileName`'s picture `factor` times as large: ".<factor>x"
// before the extension ("ab00.bmp" gives "ab00.2x.bmp").
std::string DetailFileName(const std::string& fileName, int factor);

// While switched on, every picture decoded from a file is kept, by the file's identity (its
// device, inode, size and times), and a load of the same unchanged file takes the kept pixels
// instead of decoding them again. The file is still opened and every check of the budget still
// made. For a process that starts the game over and over on the same files (the fuzzer of the
// headless driver); off unless switched on.
void KeepDecodedPictures(bool keep);

// The picture scaled down, each new pixel the average of the pixels it covers, so that neither
// side is longer than maxSide; the proportions stay. A picture that fits is returned as it is.
Bitmap ShrinkToFit(const Bitmap& source, int maxSide);

}  // namespace velmor::platform
