#!/usr/bin/python3
"""Draws the pictures of the second product list and the second Guarantee tab design at scale 2 into
resources/images/catalogue: the list's backdrop and its filter frame, the ticker's loudspeaker and
chevron, and the four category icons. Standard library only (shapes are rasterised with 4 x 4
supersampling).  Run from anywhere:  python3 scripts/make-catalogue-pictures.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "images", "catalogue")
SCALE = 2
SAMPLES = 4


def write_png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def picture(name, width, height, layers):
    """layers: list of (inside(x, y) -> bool in points, (r, g, b, a)) painted in order."""
    w, h = int(width * SCALE), int(height * SCALE)
    pixels = bytearray(w * h * 4)
    for py in range(h):
        for px in range(w):
            pr = pg = pb = a = 0.0  # premultiplied
            for inside, colour in layers:
                hits = sum(1 for sy in range(SAMPLES) for sx in range(SAMPLES)
                           if inside((px + (sx + 0.5) / SAMPLES) / SCALE, (py + (sy + 0.5) / SAMPLES) / SCALE))
                if not hits:
                    continue
                cover = hits / SAMPLES ** 2 * colour[3]
                pr, pg, pb = (c * cover + p * (1 - cover) for c, p in zip(colour[:3], (pr, pg, pb)))
                a = cover + a * (1 - cover)
            rgb = (pr / a, pg / a, pb / a) if a else (0, 0, 0)
            i = (py * w + px) * 4
            pixels[i:i + 4] = bytes([min(255, int(round(v))) for v in rgb] + [int(round(a * 255))])
    write_png(os.path.join(OUT, name + "@2x.png"), w, h, pixels)


def rounded(x0, y0, w, h, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x0 + w - radius)
        cy = min(max(y, y0 + radius), y0 + h - radius)
        return x0 <= x <= x0 + w and y0 <= y <= y0 + h and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def polygon(points):
    def inside(x, y):
        crossing = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossing = not crossing
        return crossing
    return inside


def stroke(points, width):
    def inside(x, y):
        for (x1, y1), (x2, y2) in zip(points, points[1:]):
            dx, dy = x2 - x1, y2 - y1
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
            if (x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2 <= (width / 2) ** 2:
                return True
        return False
    return inside


def gradient_backdrop(name, width, height):
    """A vertical blue gradient with soft light bands (written directly, too large to supersample)."""
    w, h = width * SCALE, height * SCALE
    pixels = bytearray(w * h * 4)
    top, bottom = (18, 92, 150), (50, 169, 225)
    for py in range(h):
        t = py / (h - 1)
        base = [top[k] + (bottom[k] - top[k]) * t for k in range(3)]
        for px in range(w):
            band = 0.06 * math.sin((px * 0.6 + py) / (h / 5.0))
            i = (py * w + px) * 4
            pixels[i:i + 4] = bytes([max(0, min(255, int(c * (1 + band)))) for c in base] + [255])
    write_png(os.path.join(OUT, name + "@2x.png"), w, h, pixels)


WHITE = (255, 255, 255, 1)
THEME = (50, 169, 225, 1)
GREY = (150, 150, 150, 1)


def main():
    os.makedirs(OUT, exist_ok=True)
    gradient_backdrop("guarantee_homepage", 375, 667)
    # The filter list's frame: a dark rounded panel with a notch pointing at the filter button.
    picture("guarantee_sift_background_picture", 74, 127, [
        (lambda x, y: rounded(0, 6, 74, 121, 5)(x, y) or polygon([(52, 6.5), (58, 0), (64, 6.5)])(x, y),
         (0, 40, 70, 0.8)),
    ])
    # The ticker's loudspeaker and chevron.
    picture("announcementIcon", 13, 20, [
        (polygon([(1, 7.5), (4, 7.5), (9, 3), (9, 17), (4, 12.5), (1, 12.5)]), (254, 111, 95, 1)),
        (stroke([(11, 7), (12, 10), (11, 13)], 1.2), (254, 111, 95, 1)),
    ])
    picture("accessoryIcoI", 10, 10, [(stroke([(3.5, 1.5), (7, 5), (3.5, 8.5)], 1.4), GREY)])
    # Category icons, 36 x 36: travel (a suitcase), health (a cross), traffic (a car), property (a house).
    icons = {
        "guaranteeImg1": (50, 169, 225, 1), "guaranteeImg2": (254, 111, 95, 1),
        "guaranteeImg3": (86, 190, 120, 1), "guaranteeImg4": (250, 170, 50, 1),
    }
    glyphs = {
        "guaranteeImg1": lambda x, y: (rounded(9, 13, 18, 13, 2)(x, y) or stroke([(14, 13), (14, 10), (22, 10), (22, 13)], 1.6)(x, y)),
        "guaranteeImg2": lambda x, y: rounded(15.5, 9, 5, 18, 1)(x, y) or rounded(9, 15.5, 18, 5, 1)(x, y),
        "guaranteeImg3": lambda x, y: (rounded(8, 15, 20, 8, 2)(x, y) or polygon([(12, 15), (14, 10.5), (22, 10.5), (24, 15)])(x, y)) and not circle(12.5, 23.5, 2.2)(x, y) and not circle(23.5, 23.5, 2.2)(x, y),
        "guaranteeImg4": lambda x, y: polygon([(8, 18), (18, 9), (28, 18)])(x, y) or rounded(11, 17, 14, 10, 1)(x, y),
    }
    for name, colour in icons.items():
        picture(name, 36, 36, [(circle(18, 18, 17), colour), (glyphs[name], WHITE)])


if __name__ == "__main__":
    main()
