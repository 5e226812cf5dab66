#!/usr/bin/python3
"""Packs the game directory and the fonts for the web page into one compressed file.

The page unpacks it into its file system as velmor/ (the game directory) and fonts/. What the game
reads comes out byte for byte as the desktop's files, but travels small: each 16-bit PCM wave file
goes as FLAC, which the browser decodes, with the bytes around its samples kept as they are and the
CRC-32 of the whole file, by which the page checks what it puts together again; each
font is cut down to the characters the game can draw (Windows-1251), hinting and metrics kept, so
that its glyphs are drawn exactly as from the whole file.

usage: pack_game_dir.py GAME_DIR FONT_TABLE OUT_PACK [OUT_MUSIC]
  GAME_DIR    the game's files (the generated pictures and music, the level and score files)
  FONT_TABLE  platform/web/web_font_files.h, whose table names each font's family, weight and file
  OUT_PACK    the pack to write (a gzip-compressed ustar archive)
  OUT_MUSIC   where the sounds' FLAC goes instead, in a pack of its own that the page fetches after
              its first picture (the bytes around the samples and the CRC-32 stay in OUT_PACK)
"""

import gzip
import io
import os
import re
import struct
import subprocess
import sys
import tarfile
import tempfile
import zlib

from fontTools import subset


def fail(message):
    sys.exit(f"pack_game_dir: {message}")


def wave_parts(data):
    """The bytes before the samples, the samples and the bytes after them of a 16-bit PCM wave
    file, or None for any other file."""
    if len(data) < 12 or data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    offset = 12
    pcm16 = False
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack("<I", data[offset + 4:offset + 8])[0]
        body = offset + 8
        if chunk == b"fmt " and size >= 16:
            audio_format, channels, _, _, _, bits = struct.unpack("<HHIIHH", data[body:body + 16])
            pcm16 = audio_format == 1 and bits == 16 and channels in (1, 2)
        elif chunk == b"data":
            if not pcm16 or body + size > len(data) or size % 4 != 0:
                return None
            return data[:body], data[body:body + size], data[body + size:]
        offset = body + size + (size & 1)
    return None


def flac_of(wave_path, samples, work):
    """The wave file's samples as FLAC, checked to decode to exactly those samples."""
    encoded = os.path.join(work, "sound.flac")
    subprocess.run(["flac", "--silent", "--best", "--force", "-o", encoded, wave_path], check=True)
    decoded = subprocess.run(["flac", "--silent", "--decode", "--stdout", "--force-raw-format",
                              "--endian=little", "--sign=signed", encoded],
                             check=True, stdout=subprocess.PIPE).stdout
    if decoded != samples:
        fail(f"{wave_path}: FLAC does not give the samples back")
    with open(encoded, "rb") as file:
        return file.read()


def fonts_of(table_path):
    """(family, bold, file name) of each font the web backend's table lists."""
    with open(table_path, encoding="utf-8") as file:
        text = file.read()
    fonts = re.findall(r'\{"([^"]+)", (true|false), "([^"]+)"\}', text)
    if not fonts:
        fail(f"{table_path} names no font")
    return [(family, bold == "true", name) for family, bold, name in fonts]


def font_file(family, bold):
    """The file fontconfig finds for the family here, as the desktop game finds it."""
    pattern = f"{family}:{'bold' if bold else 'regular'}"
    found = subprocess.run(["fc-match", "-f", "%{family}\n%{file}", pattern], check=True,
                           stdout=subprocess.PIPE, text=True).stdout.split("\n")
    if len(found) < 2 or family not in found[0].split(","):
        fail(f"no font of the family {family} is installed (scripts/setup.sh installs it)")
    return found[1]


def subset_font(path):
    """The font cut down to the glyphs of the Windows-1251 characters and the missing-glyph box."""
    characters = set()
    for byte in range(0x20, 0x100):
        try:
            characters.add(ord(bytes([byte]).decode("cp1251")))
        except UnicodeDecodeError:
            pass
    options = subset.Options()
    options.notdef_outline = True
    options.layout_features = []
    options.hinting = True
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(characters))
    subsetter.subset(font)
    out = io.BytesIO()
    subset.save_font(font, out, options)
    return out.getvalue()


def main():
    if len(sys.argv) not in (4, 5):
        fail("usage: pack_game_dir.py GAME_DIR FONT_TABLE OUT_PACK [OUT_MUSIC]")
    game_dir, table, out_pack = sys.argv[1:4]
    out_music = sys.argv[4] if len(sys.argv) == 5 else None
    entries = []
    music = []
    with tempfile.TemporaryDirectory() as work:
        for name in sorted(os.listdir(game_dir)):
            path = os.path.join(game_dir, name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as file:
                data = file.read()
            parts = wave_parts(data) if name.lower().endswith(".wav") else None
            if parts is None:
                entries.append((f"velmor/{name}", data))
                continue
            head, samples, tail = parts
            (music if out_music else entries).append((f"velmor/{name}.flac", flac_of(path, samples, work)))
            entries.append((f"velmor/{name}.head", head))
            entries.append((f"velmor/{name}.tail", tail))
            entries.append((f"velmor/{name}.crc32", b"%08x" % zlib.crc32(data)))
        for family, bold, name in fonts_of(table):
            entries.append((f"fonts/{name}", subset_font(font_file(family, bold))))

    write_pack(out_pack, entries)
    if out_music:
        write_pack(out_music, music)


def write_pack(path, entries):
    """The files as a gzip-compressed ustar archive; the same files always give the same pack."""
    archive = io.BytesIO()
    with tarfile.open(fileobj=archive, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name, data in sorted(entries):
            info = tarfile.TarInfo(name)
            info.size = len(data)
            info.mode = 0o644
            info.mtime = 0
            tar.addfile(info, io.BytesIO(data))
    with open(path, "wb") as file:
        with gzip.GzipFile(fileobj=file, mode="wb", compresslevel=9, mtime=0) as packed:
            packed.write(archive.getvalue())


if __name__ == "__main__":
    main()
