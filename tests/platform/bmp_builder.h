// Builds small BMP files byte by byte for the bitmap tests and benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/colors.h"

namespace velmor::platform::testing {

// Builds uncompressed BMP files in memory and writes them to disk. MakeBmp sizes a zeroed buffer,
// fills the headers and palette through the little-endian writers, then packs the pixels row by
// row. The two writers also serve to patch single header fields afterwards. They overwrite bytes
// in place without checking bounds, so the buffer must already reach past the field.
inline void PutLe16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
// Stores the low half first: 100000 is 0x000186A0 and becomes the bytes A0 86 01 00.
inline void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    PutLe16(out, at, value & 0xFFFF);
    PutLe16(out, at + 2, value >> 16);
}

// A BMP with a 40-byte header. For depths up to 8 bits `values` are palette indices, otherwise
// TColor values; rows are given top row first. `topDown` stores the rows in that order (negative
// height), otherwise bottom row first as most files do.
inline std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, const std::vector<TColor>& palette,
                                         const std::vector<std::uint32_t>& values, bool topDown = false) {
    // Rows are padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits, (72 + 31)
    // / 32 is 3, so the row takes 12 bytes, 9 of them pixels.
    const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32) * 4;
    const std::size_t paletteBytes = palette.size() * 4;
    // Pixels follow the 14-byte file header, the 40-byte info header and four bytes per palette
    // entry: 54 without a palette, 118 with 16 colours.
    const std::size_t offset = 14 + 40 + paletteBytes;
    // Starting from zeros matters: row padding, the compression field and the fourth palette bytes
    // are never written, and the 1-bit and 4-bit cases combine pixels into the bytes with OR.
    std::vector<std::uint8_t> out(offset + stride * static_cast<std::size_t>(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    PutLe32(out, 2, static_cast<std::uint32_t>(out.size()));
    PutLe32(out, 10, static_cast<std::uint32_t>(offset));
    PutLe32(out, 14, 40);
    PutLe32(out, 18, static_cast<std::uint32_t>(width));
    // A negative height is stored in two's complement, so -2 becomes 0xFFFFFFFE.
    PutLe32(out, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    PutLe16(out, 26, 1);
    PutLe16(out, 28, static_cast<std::uint32_t>(bits));
    PutLe32(out, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
    PutLe32(out, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Palette entries and direct pixels are stored blue first, so the parts of a TColor are
        // taken out one by one.
        out[54 + i * 4] = BlueOf(palette[i]);
        out[54 + i * 4 + 1] = GreenOf(palette[i]);
        out[54 + i * 4 + 2] = RedOf(palette[i]);
    }
    for (int row = 0; row < height; ++row) {
        // Stored bottom row first, row 0 of a picture 2 high goes to file row 1.
        const int fileRow = topDown ? row : height - 1 - row;
        std::uint8_t* line = out.data() + offset + stride * static_cast<std::size_t>(fileRow);
        for (int x = 0; x < width; ++x) {
            // The values must hold at least width times height entries; further ones are ignored.
            const std::uint32_t v = values[static_cast<std::size_t>(row) * width + x];
            switch (bits) {
                // The leftmost pixel takes the highest bit: x = 2 is shifted left by 5.
                case 1: line[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
                // Two pixels share a byte, the even column in its upper half.
                case 4: line[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: line[x] = static_cast<std::uint8_t>(v); break;
                case 24:
                case 32: {
                    const int bytes = bits / 8;
                    line[x * bytes] = BlueOf(v);
                    line[x * bytes + 1] = GreenOf(v);
                    line[x * bytes + 2] = RedOf(v);
                    if (bytes == 4) line[x * bytes + 3] = 0xFF;
                    break;
                }
                default: break;
            }
        }
    }
    return out;
}

// Binary mode keeps bytes that look like line ends unchanged. An existing file is overwritten, and
// the stream closes on return, before a test loads the path.
inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace velmor::platform::testing
