// Loading BMP pictures: the header is checked here, the pixels are decoded by stb_image.
#include "platform/bitmap.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <utility>

#include "platform/error.h"

// stb_image is a single-header library; this file is where its implementation is compiled.
// Only the BMP decoder is built, so no other format can slip through.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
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

// Pictures larger than this each way are refused before any pixel memory is taken.
constexpr std::int64_t kMaxDimension = 16384;
// A file larger than the biggest picture we accept cannot be a picture we want.
constexpr std::int64_t kMaxFileBytes = kMaxDimension * kMaxDimension * 4 + 64 * 1024;

std::uint32_t ReadLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadLe16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void Fail(const std::string& fileName, const std::string& problem) {
    throw Error(fileName + ": " + problem);
}
[[noreturn]] void Invalid(const std::string& fileName, const std::string& why) {
    Fail(fileName, "not a valid bitmap (" + why + ")");
}

std::vector<unsigned char> ReadWholeFile(const std::string& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) Fail(fileName, "is a folder, not a file");
    errno = 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        if (errno == ENOENT || errno == ENOTDIR || errno == 0) Fail(fileName, "file not found");
        Fail(fileName, std::string("cannot be opened (") + std::strerror(errno) + ")");
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) Fail(fileName, "cannot be read");
    if (size > kMaxFileBytes) Invalid(fileName, "file too large");
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        Fail(fileName, "cannot be read");
    }
    return bytes;
}

// stb_image reads past the end of a short file as zeros instead of failing, so the header is
// checked here first: the sizes must be sane and the pixel rows must all be in the file.
void CheckHeader(const std::string& fileName, const std::vector<unsigned char>& bytes) {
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
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: Invalid(fileName, "unsupported depth of " + std::to_string(bitsPerPixel) + " bits");
    }
    // 0 is plain pixels, 3 and 6 plain pixels with colour masks. Run-length packing cannot be
    // checked for length here; stb_image refuses it below anyway.
    if (compression == 0 || compression == 3 || compression == 6) {
        const std::int64_t stride = ((width * bitsPerPixel + 31) / 32) * 4;
        const std::int64_t needed = static_cast<std::int64_t>(pixelOffset) + stride * height;
        if (pixelOffset < kFileHeader + 12 || needed > static_cast<std::int64_t>(bytes.size())) {
            Invalid(fileName, "truncated pixel data");
        }
    }
}

}  // namespace

Bitmap::Bitmap(int width, int height, std::vector<TColor> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    if (width_ < 0 || height_ < 0 ||
        pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        throw Error("bitmap: pixel count does not match its size");
    }
}

void Bitmap::LoadFromFile(const std::string& fileName) {
    const std::vector<unsigned char> bytes = ReadWholeFile(fileName);
    CheckHeader(fileName, bytes);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Invalid(fileName, "file too large");
    }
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
    // Only now, with everything decoded, is the old picture replaced.
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
}

}  // namespace velmor::platform
