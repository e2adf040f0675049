"""The PC text screen's sixteen colours as drawn: their RGB, and which of
them a pixel of antialiased text on the black ground can be."""

from __future__ import annotations

import png

# The colours by their PC numbers: 0 black .. 7 light grey, 8 dark grey .. 15 white.
PC_RGB = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
# How far a blended channel may be from the exact blend (rounding of the renderer).
TOLERANCE = 4
# The least share of the colour in the brightest pixel of a glyph: less ink
# than that does not tell the colours apart.
LEAST_SHARE = 0.5


def middle(image: png.Image) -> tuple[int, int, int]:
    return image.pixel(image.width // 2, image.height // 2)


def brightest(image: png.Image, inset: float = 0.15) -> tuple[int, int, int]:
    """The brightest pixel of the cell's middle (its edges left out, where a
    neighbour's glyph may reach)."""
    xs = range(int(image.width * inset), max(int(image.width * inset) + 1, round(image.width * (1 - inset))))
    ys = range(int(image.height * inset), max(int(image.height * inset) + 1, round(image.height * (1 - inset))))
    return max((image.pixel(x, y) for y in ys for x in xs), key=sum)


def blends(pixel: tuple[int, int, int]) -> list[int]:
    """The colours (PC numbers, black left out) of which the pixel is a blend
    with the black ground: the colour scaled by one factor from LEAST_SHARE
    up to 1, within the tolerance in every channel."""
    found = []
    for number, rgb in enumerate(PC_RGB[1:], start=1):
        share = min(1.0, sum(p * c for p, c in zip(pixel, rgb)) / sum(c * c for c in rgb))
        if share >= LEAST_SHARE and all(abs(p - share * c) <= TOLERANCE for p, c in zip(pixel, rgb)):
            found.append(number)
    return found
