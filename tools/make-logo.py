#!/usr/bin/env python3
"""Draws resources/logo.png: the word "Ondalix" in round strokes, bright on a
transparent background, as a 512 x 256 picture that the program stretches over
its 128 x 128 field. Only red raises the surface; the other channels colour the
file for people who open it.

The picture's top row lies along the field's row 0, which is the bottom edge of
the preview and the mesh edge nearest the eye, so the word is stored upside
down (flipped top to bottom, not mirrored) to read the right way round there.

Run from anywhere: python3 tools/make-logo.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import RGBA, png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "logo.png")
WIDTH, HEIGHT = 512, 256
STROKE = 0.085  # half the stroke width, in letter units (x-height 0.55, ascender 1)
GAP = 0.17      # space between letters

# Glyphs in letter units, y up from the baseline: ("line", x0, y0, x1, y1),
# ("arc", cx, cy, r, from_degrees, to_degrees), ("ellipse", cx, cy, rx, ry), ("dot", x, y).
GLYPHS = {
    "O": (0.78, [("ellipse", 0.39, 0.5, 0.33, 0.44)]),
    "n": (0.52, [("line", 0.06, 0.0, 0.06, 0.55), ("arc", 0.26, 0.35, 0.2, 0, 180),
                 ("line", 0.46, 0.35, 0.46, 0.0)]),
    "d": (0.56, [("ellipse", 0.25, 0.275, 0.19, 0.24), ("line", 0.48, 0.0, 0.48, 1.0)]),
    "a": (0.56, [("ellipse", 0.25, 0.275, 0.19, 0.24), ("line", 0.48, 0.0, 0.48, 0.55)]),
    "l": (0.12, [("line", 0.06, 0.0, 0.06, 1.0)]),
    "i": (0.12, [("line", 0.06, 0.0, 0.06, 0.55), ("dot", 0.06, 0.8)]),
    "x": (0.5, [("line", 0.04, 0.0, 0.46, 0.55), ("line", 0.04, 0.55, 0.46, 0.0)]),
}


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - x0 - t * dx, py - y0 - t * dy)


def arc_distance(px, py, cx, cy, r, a0, a1):
    angle = math.degrees(math.atan2(py - cy, px - cx)) % 360
    if a0 <= angle <= a1:
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]
    return min(math.hypot(px - x, py - y) for x, y in ends)


def ellipse_distance(px, py, cx, cy, rx, ry):
    # First-order distance: the implicit function over its gradient's length.
    qx, qy = (px - cx) / rx, (py - cy) / ry
    q = math.hypot(qx, qy)
    if q == 0:
        return min(rx, ry)
    grad = math.hypot(qx / rx, qy / ry) / q
    return abs(q - 1) / grad


def distance(shape, px, py):
    kind, args = shape[0], shape[1:]
    if kind == "line":
        return segment_distance(px, py, *args)
    if kind == "arc":
        return arc_distance(px, py, *args)
    if kind == "ellipse":
        return ellipse_distance(px, py, *args)
    return math.hypot(px - args[0], py - args[1]) - 0.03  # dot: a little rounder than the stroke


def layout(word):
    shapes, x = [], 0.0
    for ch in word:
        width, parts = GLYPHS[ch]
        for s in parts:
            if s[0] == "line":
                shapes.append(("line", s[1] + x, s[2], s[3] + x, s[4]))
            else:
                shapes.append((s[0], s[1] + x) + s[2:])
        x += width + GAP
    return shapes, x - GAP


def main():
    shapes, word_width = layout("Ondalix")
    # The word spans 88% of the field's width and 52% of its height, centred;
    # field coordinates run 0..1 both ways whatever the picture's size.
    scale_x = 0.88 / word_width
    scale_y = 0.52 / 1.0
    left, baseline = (1 - 0.88) / 2, (1 - 0.52) / 2
    pixel = 1.0 / (HEIGHT * scale_y)  # one picture row in letter units
    rows = []
    for j in range(HEIGHT):
        # Stored upside down: picture row j lies at height (j + 0.5) / HEIGHT of the
        # field, counted from its bottom edge, where the word is drawn upright.
        fy = (j + 0.5) / HEIGHT
        ly = (fy - baseline) / scale_y
        row = []
        for i in range(WIDTH):
            lx = ((i + 0.5) / WIDTH - left) / scale_x
            if -0.2 < ly < 1.2 and -0.2 < lx < word_width + 0.2:
                d = min(distance(s, lx, ly) for s in shapes) - STROKE
            else:
                d = 1.0
            cover = max(0.0, min(1.0, 0.5 - d / pixel))
            # A soft dome across the stroke reads as relief on the mesh.
            inside = max(0.0, min(1.0, -d / STROKE))
            bright = 0.8 + 0.2 * math.sqrt(inside)
            a = round(255 * cover)
            row.append((round(255 * bright), round(210 * bright), round(90 + 110 * bright), a) if a else (0, 0, 0, 0))
        rows.append(row)
    with open(OUT, "wb") as f:
        f.write(png(rows, 8, RGBA))


if __name__ == "__main__":
    main()
