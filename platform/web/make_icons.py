#!/usr/bin/python3
"""Makes the web page's icons from the game's own window icon, each of its pixels a square block.

usage: make_icons.py ICON_BMP OUT_DIR
  ICON_BMP  the game's icon (velmor_icon.bmp of the asset generator: 24-bit, bottom-up)
  OUT_DIR   where velmor-icon-64.png (the favicon), velmor-icon-192.png and velmor-icon-512.png
            (the icon filling the square) and velmor-maskable-192.png and velmor-maskable-512.png
            (the icon inside the circle that every mask keeps, on its own background) go
"""

import os
import struct
import sys
import zlib


def fail(message):
    sys.exit(f"make_icons: {message}")


def read_bmp(path):
    """The rows of (r, g, b) pixels of an uncompressed 24-bit BMP file, top row first."""
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 54 or data[:2] != b"BM":
        fail(f"{path} is not a BMP file")
    offset = struct.unpack("<I", data[10:14])[0]
    width, height, planes, bits, compression = struct.unpack("<iiHHI", data[18:34])
    if bits != 24 or compression != 0 or width <= 0 or height == 0:
        fail(f"{path} is not an uncompressed 24-bit BMP ({bits} bits, compression {compression})")
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        line = data[start:start + width * 3]
        if len(line) < width * 3:
            fail(f"{path} ends inside its pixels")
        rows.append([(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]) for x in range(width)])
    return rows[::-1] if height > 0 else rows


def write_png(path, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel) for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as file:
        file.write(png)


def enlarged(icon, factor, size, background):
    """The icon enlarged by a whole factor, centred on a square of `size` pixels."""
    side = len(icon) * factor
    margin = (size - side) // 2
    rows = [[background] * size for _ in range(size)]
    for y in range(side):
        source = icon[y // factor]
        row = rows[margin + y]
        for x in range(side):
            row[margin + x] = source[x // factor]
    return rows


def main():
    if len(sys.argv) != 3:
        fail("usage: make_icons.py ICON_BMP OUT_DIR")
    icon = read_bmp(sys.argv[1])
    if len(icon) != len(icon[0]):
        fail(f"{sys.argv[1]} is not square")
    side = len(icon)
    out = sys.argv[2]
    corner = icon[0][0]
    for size in (64, 192, 512):
        write_png(os.path.join(out, f"velmor-icon-{size}.png"), enlarged(icon, max(1, size // side), size, corner))
    # A mask may cut everything outside the circle of 40 % of the size around the middle; the
    # icon's square fits inside it at up to 56 % of the size.
    for size in (192, 512):
        factor = max(1, int(size * 0.56) // side)
        write_png(os.path.join(out, f"velmor-maskable-{size}.png"), enlarged(icon, factor, size, corner))


if __name__ == "__main__":
    main()
