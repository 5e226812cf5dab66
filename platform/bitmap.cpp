// Loading BMP pictures: the header is checked here, the pixels are decoded by stb_image.
#include "platform/bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/error.h"

// stb_image is a single-header library; this file is where its implementation is compiled.
// Only the BMP decoder is built, so no other format can slip through.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 4096
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace velmor::platform {
namespace {

// Pictures larger than this each way are refused before any pixel memory is taken: the game's
// largest picture is a few hundred pixels wide, and the limit keeps a picture under 64 MB.
constexpr std::int64_t kMaxDimension = 4096;
// A file larger than the biggest picture we accept cannot be a picture we want.
constexpr std::int64_t kMaxFileBytes = kMaxDimension * kMaxDimension * 4 + 64 * 1024;

std::uint32_t ReadLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadLe16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

[[noreturn]] void Fail(const std::string& fileName, const std::string& problem) {
    throw Error(fileName + ": " + problem);
}
[[noreturn]] void Invalid(const std::string& fileName, const std::string& why) {
    Fail(fileName, "not a valid bitmap (" + why + ")");
}

// Why a file of this type cannot be a picture, or nothing for a regular file.
const char* NotAFile(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

// A picture file opened to be read, closed when it goes.
class PictureFile {
public:
    explicit PictureFile(const std::string& fileName) : fileName_(fileName) {
        // Only a regular file is opened, and without waiting, so that a pipe or a device under a
        // picture's name can never hold up the game.
        struct stat info {};
        if (::stat(fileName.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) Fail(fileName, "file not found");
            Fail(fileName, std::string("cannot be opened (") + std::strerror(errno) + ")");
        }
        if (const char* problem = NotAFile(info.st_mode)) Fail(fileName, problem);
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            if (errno == ENOENT) Fail(fileName, "file not found");
            Fail(fileName, std::string("cannot be opened (") + std::strerror(errno) + ")");
        }
        if (::fstat(fd_, &info) != 0) {
            const int error = errno;
            ::close(fd_);
            Fail(fileName, std::string("cannot be read (") + std::strerror(error) + ")");
        }
        if (const char* problem = NotAFile(info.st_mode)) {
            ::close(fd_);
            Fail(fileName, problem);
        }
        size_ = info.st_size;
        info_ = info;
    }
    ~PictureFile() { ::close(fd_); }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    std::int64_t Size() const { return size_; }
    // What tells this file from every other, and from itself once it has changed.
    const struct stat& Info() const { return info_; }

    // Appends up to `count` more bytes to `bytes`; fewer only when the file became shorter
    // while it was read.
    void ReadMore(std::vector<unsigned char>& bytes, std::size_t count) {
        std::size_t at = bytes.size();
        bytes.resize(at + count);
        while (at < bytes.size()) {
            const ssize_t got = ::read(fd_, bytes.data() + at, bytes.size() - at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Fail(fileName_, std::string("cannot be read (") + std::strerror(errno) + ")");
            if (got == 0) break;
            at += static_cast<std::size_t>(got);
        }
        bytes.resize(at);
    }

private:
    const std::string& fileName_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    struct stat info_ {};
};

// The pictures kept by KeepDecodedPictures, by the identity of their files.
struct KeptPicture {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels;
};
using PictureKey = std::tuple<dev_t, ino_t, off_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
bool keepDecodedPictures = false;
std::map<PictureKey, KeptPicture>& KeptPictures() {
    static auto* kept = new std::map<PictureKey, KeptPicture>;
    return *kept;
}
PictureKey KeyOf(const struct stat& info) {
    return {info.st_dev,          info.st_ino,         info.st_size,        info.st_mtim.tv_sec,
            info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

// The longest header the decoder knows: the file header and the largest information header.
constexpr std::size_t kLongestHeader = 14 + 124;

struct PictureSize {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};

// stb_image reads past the end of a short file as zeros instead of failing, so the header is
// checked here first: the sizes must be sane and the pixel rows must all be in the file, whose
// length is `fileSize`; `bytes` holds at least the header.
PictureSize CheckHeader(const std::string& fileName, const std::vector<unsigned char>& bytes, std::int64_t fileSize) {
    constexpr std::size_t kFileHeader = 14;
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') Invalid(fileName, "no BMP signature");
    if (bytes.size() < kFileHeader + 12) Invalid(fileName, "truncated header");
    const std::uint32_t pixelOffset = ReadLe32(&bytes[10]);
    const std::uint32_t infoSize = ReadLe32(&bytes[14]);
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        // The old OS/2 header with 16-bit sizes. The others are the Windows headers of growing
        // length that the decoder knows.
        width = ReadLe16(&bytes[18]);
        height = ReadLe16(&bytes[20]);
        bitsPerPixel = ReadLe16(&bytes[24]);
    } else if (infoSize == 40 || infoSize == 56 || infoSize == 108 || infoSize == 124) {
        if (bytes.size() < kFileHeader + 40) Invalid(fileName, "truncated header");
        width = static_cast<std::int32_t>(ReadLe32(&bytes[18]));
        height = static_cast<std::int32_t>(ReadLe32(&bytes[22]));
        bitsPerPixel = ReadLe16(&bytes[28]);
        compression = ReadLe32(&bytes[30]);
    } else {
        Invalid(fileName, "unknown header size " + std::to_string(infoSize));
    }
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0) Invalid(fileName, "empty picture");
    if (width > kMaxDimension || height > kMaxDimension) {
        Invalid(fileName, "picture too large: " + std::to_string(width) + " x " + std::to_string(height));
    }
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: Invalid(fileName, "unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
    }
    // 0 is plain pixels, 3 and 6 plain pixels with colour masks. Every other value, the
    // run-length packings among them, is refused here: the decoder would take an unknown one for
    // plain pixels and read a picture of the header's size from a file that does not hold it.
    if (compression != 0 && compression != 3 && compression != 6) {
        Invalid(fileName, "unsupported compression " + std::to_string(compression));
    }
    const std::int64_t stride = ((width * bitsPerPixel + 31) / 32) * 4;
    const std::int64_t needed = static_cast<std::int64_t>(pixelOffset) + stride * height;
    if (pixelOffset < kFileHeader + 12 || needed > fileSize) {
        Invalid(fileName, "the header's size of " + std::to_string(width) + " x " + std::to_string(height) +
                              " pixels does not fit the file");
    }
    return {width, height};
}

std::string Megabytes(std::int64_t bytes) { return std::to_string((bytes + (1 << 20) / 2) >> 20) + " MB"; }

}  // namespace

Bitmap::Bitmap(int width, int height, std::vector<TColor> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    if (width_ < 0 || height_ < 0 ||
        pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        throw Error("bitmap: pixel count does not match its size");
    }
}

void Bitmap::CheckShare(const std::string& fileName, const PictureBudget& budget, std::int64_t width,
                        std::int64_t height) {
    if (width * height * static_cast<std::int64_t>(sizeof(TColor)) > budget.left_) {
        Fail(fileName, "not loaded: its " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels would take the pictures past the " + Megabytes(budget.limit_) +
                           " they may use together");
    }
}

void KeepDecodedPictures(bool keep) {
    keepDecodedPictures = keep;
    if (!keep) KeptPictures().clear();
}

void Bitmap::LoadFromFile(const std::string& fileName) {
    PictureBudget unlimited(std::numeric_limits<std::int64_t>::max());
    LoadFromFile(fileName, unlimited);
}

void Bitmap::LoadFromFile(const std::string& fileName, PictureBudget& budget) {
    PictureFile file(fileName);
    if (file.Size() > kMaxFileBytes || file.Size() > std::numeric_limits<int>::max()) {
        Invalid(fileName, "file too large");
    }
    const auto kept = keepDecodedPictures ? KeptPictures().find(KeyOf(file.Info())) : KeptPictures().end();
    if (kept != KeptPictures().end()) {
        const KeptPicture& picture = kept->second;
        CheckShare(fileName, budget, picture.Width, picture.Height);
        budget.left_ -= static_cast<std::int64_t>(picture.Pixels.size() * sizeof(TColor));
        width_ = picture.Width;
        height_ = picture.Height;
        pixels_ = picture.Pixels;
        Loaded(fileName);
        return;
    }
    // The header alone first: a picture that is refused costs no more than reading it.
    std::vector<unsigned char> bytes;
    file.ReadMore(bytes, std::min<std::size_t>(kLongestHeader, static_cast<std::size_t>(file.Size())));
    const PictureSize size = CheckHeader(fileName, bytes, file.Size());
    CheckShare(fileName, budget, size.Width, size.Height);
    file.ReadMore(bytes, static_cast<std::size_t>(file.Size()) - bytes.size());
    // The file may have become shorter since its header was checked against its size.
    CheckHeader(fileName, bytes, static_cast<std::int64_t>(bytes.size()));
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3),
        stbi_image_free);
    if (!decoded) {
        const char* reason = stbi_failure_reason();
        Invalid(fileName, reason ? reason : "cannot be decoded");
    }
    std::vector<TColor> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const stbi_uc* src = decoded.get();
    for (TColor& pixel : pixels) {
        pixel = RGB(src[0], src[1], src[2]);
        src += 3;
    }
    if (keepDecodedPictures) {
        KeptPictures()[KeyOf(file.Info())] = {width, height, pixels};
    }
    // Only now, with everything decoded, is the old picture replaced.
    budget.left_ -= static_cast<std::int64_t>(pixels.size() * sizeof(TColor));
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    Loaded(fileName);
}

std::string DetailFileName(const std::string& fileName, int factor) {
    std::string name = fileName;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.rfind('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    name.insert(extension ? dot : name.size(), "." + std::to_string(factor) + "x");
    return name;
}

void Bitmap::Loaded(const std::string& fileName) {
    fileName_ = fileName;
    details_.reset();
    shared_.reset();
}

const Bitmap* Bitmap::Detail(int factor) const {
    if (factor < 2 || factor > kMaxDetail || fileName_.empty() || Empty()) return nullptr;
    if (!details_) details_ = std::make_shared<DetailSet>();
    const auto slot = static_cast<std::size_t>(factor);
    if (!details_->Tried[slot]) {
        details_->Tried[slot] = true;
        try {
            auto detail = std::make_shared<Bitmap>();
            detail->LoadFromFile(DetailFileName(fileName_, factor));
            // A detail of another size belongs to some other picture; the picture alone is shown.
            if (detail->Width() == width_ * factor && detail->Height() == height_ * factor) {
                details_->Pictures[slot] = std::move(detail);
            }
        } catch (const Error&) {
            // The larger versions are extras: without one the screen enlarges the picture itself.
        }
    }
    return details_->Pictures[slot].get();
}

std::shared_ptr<const Bitmap> Bitmap::Shared() const {
    if (!shared_) shared_ = std::make_shared<const Bitmap>(*this);
    return shared_;
}

Bitmap ShrinkToFit(const Bitmap& source, int maxSide) {
    const int width = source.Width();
    const int height = source.Height();
    if (source.Empty() || (width <= maxSide && height <= maxSide)) {
        return source;
    }
    const double scale = static_cast<double>(maxSide) / std::max(width, height);
    const int newWidth = std::max(1, static_cast<int>(width * scale + 0.5));
    const int newHeight = std::max(1, static_cast<int>(height * scale + 0.5));
    std::vector<TColor> pixels(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight));
    for (int ny = 0; ny < newHeight; ++ny) {
        const int y0 = static_cast<int>(static_cast<std::int64_t>(ny) * height / newHeight);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(ny + 1) * height / newHeight));
        for (int nx = 0; nx < newWidth; ++nx) {
            const int x0 = static_cast<int>(static_cast<std::int64_t>(nx) * width / newWidth);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(nx + 1) * width / newWidth));
            std::uint64_t red = 0;
            std::uint64_t green = 0;
            std::uint64_t blue = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const TColor c = source.PixelAt(x, y);
                    red += RedOf(c);
                    green += GreenOf(c);
                    blue += BlueOf(c);
                }
            }
            const std::uint64_t count = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
            pixels[static_cast<std::size_t>(ny) * static_cast<std::size_t>(newWidth) + static_cast<std::size_t>(nx)] =
                RGB(static_cast<std::uint8_t>((red + count / 2) / count),
                    static_cast<std::uint8_t>((green + count / 2) / count),
                    static_cast<std::uint8_t>((blue + count / 2) / count));
        }
    }
    return Bitmap(newWidth, newHeight, std::move(pixels));
}

}  // namespace velmor::platform
