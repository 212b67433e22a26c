#!/usr/bin/env python3
"""Draws the 26 square images that annotated HTML boards show, into bitmaps/ beside this script.

Each image is a light ("w") or dark ("b") square, empty ("sq") or with a man on it: "w" or "b" for
its side, then its letter. The men are simple silhouettes made of polygons, circles and ellipses,
so the images need nothing but this script to be made again.
"""

import os
import struct

SIZE = 45
LIGHT_SQUARE, DARK_SQUARE, WHITE, BLACK = range(4)
PALETTE = [(0xEE, 0xDD, 0xBB), (0xAA, 0x88, 0x66), (0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00)]


def polygon(*points):
    def inside(x, y):
        crossings = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings
    return inside


def box(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


BASE = box(0.24, 0.80, 0.76, 0.89)

MEN = {
    "p": [BASE, circle(0.5, 0.30, 0.12), polygon((0.40, 0.40), (0.60, 0.40), (0.68, 0.80),
                                                 (0.32, 0.80))],
    "r": [BASE, box(0.33, 0.36, 0.67, 0.80), box(0.27, 0.26, 0.73, 0.37),
          box(0.27, 0.15, 0.37, 0.27), box(0.45, 0.15, 0.55, 0.27), box(0.63, 0.15, 0.73, 0.27)],
    "n": [BASE, polygon((0.30, 0.80), (0.76, 0.80), (0.74, 0.52), (0.66, 0.30), (0.54, 0.18),
                        (0.50, 0.10), (0.44, 0.18), (0.32, 0.26), (0.18, 0.50), (0.24, 0.58),
                        (0.44, 0.48), (0.46, 0.56), (0.30, 0.72))],
    "b": [BASE, box(0.36, 0.72, 0.64, 0.80), ellipse(0.5, 0.50, 0.16, 0.24),
          circle(0.5, 0.20, 0.065)],
    "q": [BASE, polygon((0.26, 0.80), (0.74, 0.80), (0.84, 0.30), (0.66, 0.58), (0.61, 0.22),
                        (0.50, 0.56), (0.39, 0.22), (0.34, 0.58), (0.16, 0.30)),
          circle(0.16, 0.28, 0.05), circle(0.39, 0.20, 0.05), circle(0.61, 0.20, 0.05),
          circle(0.84, 0.28, 0.05)],
    "k": [BASE, polygon((0.28, 0.80), (0.72, 0.80), (0.80, 0.44), (0.20, 0.44)),
          ellipse(0.5, 0.46, 0.30, 0.12), box(0.46, 0.08, 0.54, 0.40), box(0.37, 0.16, 0.63, 0.24)],
}


def draw(square, side, man):
    shapes = MEN.get(man, [])
    def inside(px, py):
        x, y = (px + 0.5) / SIZE, (py + 0.5) / SIZE
        return any(shape(x, y) for shape in shapes)
    mask = [[inside(px, py) for px in range(SIZE)] for py in range(SIZE)]
    def outline(px, py):
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                qx, qy = px + dx, py + dy
                if dx * dx + dy * dy <= 2 and not (0 <= qx < SIZE and 0 <= qy < SIZE and mask[qy][qx]):
                    return True
        return False
    pixels = []
    for py in range(SIZE):
        for px in range(SIZE):
            if not mask[py][px]:
                pixels.append(square)
            elif side == BLACK or outline(px, py):
                pixels.append(BLACK)
            else:
                pixels.append(WHITE)
    return pixels


def lzw(pixels, minimum_size):
    """The image data of a GIF: variable-length codes, packed from the low bit up."""
    clear, end = 1 << minimum_size, (1 << minimum_size) + 1
    bits = minimum_size + 1
    limit = (1 << bits) - 1
    table = {(index,): index for index in range(clear)}
    next_code = end + 1
    packed, buffer, count = bytearray(), 0, 0

    def put(code):
        nonlocal buffer, count, bits, limit
        buffer |= code << count
        count += bits
        while count >= 8:
            packed.append(buffer & 0xFF)
            buffer >>= 8
            count -= 8
        if next_code > limit and bits < 12:
            bits += 1
            limit = (1 << bits) - 1

    put(clear)
    run = (pixels[0],)
    for pixel in pixels[1:]:
        if run + (pixel,) in table:
            run += (pixel,)
            continue
        put(table[run])
        if next_code < 4096:
            table[run + (pixel,)] = next_code
            next_code += 1
        run = (pixel,)
    put(table[run])
    put(end)
    if count:
        packed.append(buffer & 0xFF)
    return bytes(packed)


def gif(pixels):
    data = lzw(pixels, 2)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0x91, 0, 0) +
            b"".join(bytes(colour) for colour in PALETTE) +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0) +
            b"\x02" + blocks + b"\x00\x3b")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmaps")
    os.makedirs(folder, exist_ok=True)
    for square_letter, square in (("w", LIGHT_SQUARE), ("b", DARK_SQUARE)):
        images = {"sq": draw(square, None, None)}
        for side_letter, side in (("w", WHITE), ("b", BLACK)):
            for man in MEN:
                images[side_letter + man] = draw(square, side, man)
        for name, pixels in images.items():
            with open(os.path.join(folder, square_letter + name + ".gif"), "wb") as image:
                image.write(gif(pixels))


if __name__ == "__main__":
    main()
