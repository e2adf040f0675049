"""Writes tarbik.ico, the program's icon: a cell of the PC text screen as
the title bar shows it, a yellow "T" on blue, with a light grey cursor line
below it; drawn at 16, 32, 48 and 256 pixels square in the PC's own colours
(the small ones for title bars and lists, 48 and 256 for Explorer's large
views). The three small images are bitmaps, the 256 one a PNG, as Windows
Vista and later take it.

Usage: python3 make_icon.py <tarbik.ico>. The build runs it; the same
source always gives the same bytes."""

import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)

BLUE = (0x00, 0x00, 0xAA)
YELLOW = (0xFF, 0xFF, 0x55)
GREY = (0xAA, 0xAA, 0xAA)
EDGE = (0x00, 0x00, 0x55)

# The letter and the cursor on a grid of 16 x 16; each mark is a pixel at
# 16 x 16, two by two at 32 x 32, and so on.
GLYPH = [
    "................",
    "................",
    "..############..",
    "..############..",
    "..##...##...##..",
    ".......##.......",
    ".......##.......",
    ".......##.......",
    ".......##.......",
    ".......##.......",
    ".......##.......",
    "......####......",
    "................",
    "...##########...",
    "...##########...",
    "................",
]


def colour_at(x, y, size):
    """The colour of pixel (x, y) of the icon of size x size, or None outside
    its rounded square."""
    last = size - 1
    corner = size // 16
    if (x < corner or x > last - corner) and (y < corner or y > last - corner):
        return None
    if x == 0 or y == 0 or x == last or y == last:
        return EDGE
    mark = GLYPH[y * 16 // size][x * 16 // size]
    if mark == "#":
        return GREY if y * 16 // size >= 13 else YELLOW
    return BLUE


def bitmap(size):
    """One icon image as a bitmap: a BITMAPINFOHEADER, the pixels in BGRA
    bottom row first, then the mask of transparent pixels (rows padded to 32
    bits)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    row_bytes = (size + 31) // 32 * 4
    for y in reversed(range(size)):
        bits = bytearray(row_bytes)
        for x in range(size):
            colour = colour_at(x, y, size)
            if colour is None:
                pixels += bytes(4)
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                r, g, b = colour
                pixels += bytes((b, g, r, 0xFF))
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def png(size):
    """One icon image as a PNG: RGBA, top row first, transparent outside."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            colour = colour_at(x, y, size)
            rows += bytes(4) if colour is None else bytes((*colour, 0xFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <tarbik.ico>")
    images = [png(s) if s >= 256 else bitmap(s) for s in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip(SIZES, images):
        # A width and height of 256 are written as 0.
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        data += img
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
