"""Writes tarbik.ico, the program's icon: a cell of the PC text screen as
the title bar shows it, a yellow "T" on blue, with a light grey cursor line
below it; drawn at 16 x 16 and 32 x 32 pixels in the PC's own colours.

Usage: python3 make_icon.py [tarbik.ico]. The icon is kept in the source
tree; run this only to change it."""

import struct
import sys

BLUE = (0x00, 0x00, 0xAA)
YELLOW = (0xFF, 0xFF, 0x55)
GREY = (0xAA, 0xAA, 0xAA)
EDGE = (0x00, 0x00, 0x55)

# The letter and the cursor on a grid of 16 x 16; each mark is a pixel at
# 16 x 16 and two by two at 32 x 32.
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


def image(size):
    """One icon image: a BITMAPINFOHEADER, the pixels in BGRA bottom row
    first, then the mask of transparent pixels (rows padded to 32 bits)."""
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


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tarbik.ico"
    sizes = (16, 32)
    images = [image(s) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        data += img
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
