#!/usr/bin/env python3
"""Writes the decoder's test files into tests/data/png: every kind of PNG beside
its 8-bit RGBA twin (same pixels), and malformed files that must be refused.
They also seed the fuzzer's corpus. Run from anywhere: python3 tools/make-png-fixtures.py"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import GREY, GREY_ALPHA, PALETTE, RGB, RGBA, SIGNATURE, chunk, ihdr, png  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data")
OUT = os.path.join(DATA, "png")
# Kept apart from the others, which the fuzzer and every decoder test read.
LARGE = os.path.join(DATA, "large")
W, H = 11, 7  # neither square nor a power of two; 11 x 7 reaches every Adam7 pass


def reference():
    """Straight-alpha RGBA rows, top row first, with fixed pixels the tests name."""
    alphas = [255, 0, 128, 255, 64, 200, 255]
    rows = []
    for y in range(H):
        rows.append([((37 * x + 91 * y) % 256, (53 * x + 17 * y + 40) % 256, (11 * x + 201 * y + 7) % 256,
                      alphas[(x + y) % 7]) for x in range(W)])
    rows[0][0] = (200, 100, 50, 255)   # top-left: opaque
    rows[0][1] = (255, 255, 255, 128)  # half-transparent white
    rows[0][2] = (90, 80, 70, 0)       # fully transparent, colour to be dropped
    rows[H - 1][0] = (10, 20, 30, 255) # bottom-left: opaque
    return rows


def grey_reference():
    """Grey levels that 4 bits hold exactly (multiples of 17), with the reference's alpha."""
    ref = reference()
    return [[(17 * ((3 * x + 5 * y) % 16), ref[y][x][3]) for x in range(W)] for y in range(H)]


def wide(rows):
    return [[tuple(s * 257 for s in p) for p in r] for r in rows]


def opaque(rows):
    return [[p[:-1] for p in r] for r in rows]


def indexed(rows):
    colours = sorted({p for r in rows for p in r})
    index = {c: i for i, c in enumerate(colours)}
    return [[(index[p],) for p in r] for r in rows], colours


def palette_file(rows, bit_depth=8):
    """rows of RGB or RGBA pixels as a palette image, with tRNS when they carry alpha."""
    idx, colours = indexed(rows)
    extra = chunk(b"PLTE", b"".join(bytes(c[:3]) for c in colours))
    if len(colours[0]) == 4:
        extra += chunk(b"tRNS", bytes(c[3] for c in colours))
    return png(idx, bit_depth, PALETTE, before_idat=extra)


def good_files():
    ref = reference()
    grey = grey_reference()
    grey_opaque = [[(p[0],) for p in r] for r in grey]
    rgb = opaque(ref)
    as_rgba = lambda rows: [[(p[0], p[0], p[0], p[1]) if len(p) == 2 else p + (255,) if len(p) == 3 else
                             (p[0], p[0], p[0], 255) for p in r] for r in rows]
    # Colour key: one grey level and one RGB colour transparent.
    key_grey = grey_opaque[0][0][0]
    key_rgb = rgb[0][0]
    grey_keyed = [[(p[0], 0 if p[0] == key_grey else 255) for p in r] for r in grey_opaque]
    rgb_keyed = [[p + (0 if p == key_rgb else 255,) for p in r] for r in rgb]
    return {
        # twins: plain 8-bit RGBA
        "rgba8.png": png(ref, 8, RGBA),
        "twin_rgb.png": png(as_rgba(rgb), 8, RGBA),
        "twin_grey.png": png(as_rgba(grey_opaque), 8, RGBA),
        "twin_grey_alpha.png": png(as_rgba(grey), 8, RGBA),
        "twin_grey_keyed.png": png(as_rgba(grey_keyed), 8, RGBA),
        "twin_rgb_keyed.png": png(rgb_keyed, 8, RGBA),
        # every other kind
        "rgba16.png": png(wide(ref), 16, RGBA),
        "rgba8_adam7.png": png(ref, 8, RGBA, interlace=1),
        "palette8_trns.png": palette_file(ref),
        "rgb8.png": png(rgb, 8, RGB),
        "rgb16.png": png(wide(rgb), 16, RGB),
        "rgb8_adam7.png": png(rgb, 8, RGB, interlace=1),
        "palette8.png": palette_file(rgb),
        "palette4_grey.png": palette_file([[(p[0],) * 3 for p in r] for r in grey_opaque], 4),
        "grey8.png": png(grey_opaque, 8, GREY),
        "grey4.png": png([[(p[0] // 17,) for p in r] for r in grey_opaque], 4, GREY),
        "grey16.png": png(wide(grey_opaque), 16, GREY),
        "grey_alpha8.png": png(grey, 8, GREY_ALPHA),
        "grey_alpha16.png": png(wide(grey), 16, GREY_ALPHA),
        "grey_alpha8_adam7.png": png(grey, 8, GREY_ALPHA, interlace=1),
        "grey8_trns.png": png(grey_opaque, 8, GREY, before_idat=chunk(b"tRNS", struct.pack(">H", key_grey))),
        "rgb8_trns.png": png(rgb, 8, RGB, before_idat=chunk(b"tRNS", struct.pack(">HHH", *key_rgb))),
        # tagged files: sRGB and the sRGB-like gamma change nothing; a linear gamma does
        "rgb8_srgb.png": png(rgb, 8, RGB, before_idat=chunk(b"sRGB", b"\x00")),
        "rgb8_gama45455.png": png(rgb, 8, RGB, before_idat=chunk(b"gAMA", struct.pack(">I", 45455))),
        "rgb8_gama100000.png": png(rgb, 8, RGB, before_idat=chunk(b"gAMA", struct.pack(">I", 100000))),
        # every pixel is there, only the end marker is missing
        "rgba8_no_iend.png": png(ref, 8, RGBA)[:-12],
        # a few kilobytes that decode to 64 MiB of pixels, the largest image taken
        "big_blank_4096.png": blank(4096),
    }


def bad_files():
    ref = reference()
    good = png(ref, 8, RGBA)
    head = SIGNATURE + ihdr(W, H, 8, RGBA)
    idat_data = zlib.compress(b"".join(b"\x00" + bytes(s for p in r for s in p) for r in ref))
    tail = chunk(b"IDAT", idat_data) + chunk(b"IEND", b"")
    end = chunk(b"IEND", b"")

    def with_ihdr(w, h, depth=8, ctype=RGBA, interlace=0, body=None):
        return SIGNATURE + ihdr(w, h, depth, ctype, interlace) + (body if body is not None else tail)

    bad_ihdr_crc = bytearray(head + tail)
    bad_ihdr_crc[8 + 8 + 13] ^= 0xFF
    bad_idat_crc = bytearray(good)
    bad_idat_crc[len(good) - 12 - 1] ^= 0xFF
    short = zlib.compress(b"\x00" + bytes(4 * W))  # one row of seven
    return {
        "bad_empty.png": b"",
        "bad_not_png.png": b"This is a text file, not a picture.\n",
        "bad_signature_only.png": SIGNATURE,
        "bad_no_ihdr.png": SIGNATURE + bytes(64),
        "bad_truncated_ihdr.png": (head + tail)[:20],
        "bad_truncated_idat.png": good[: len(head) + 8 + len(idat_data) // 2],
        "bad_ihdr_crc.png": bytes(bad_ihdr_crc),
        "bad_idat_crc.png": bytes(bad_idat_crc),
        "bad_zlib.png": head + chunk(b"IDAT", b"\x78\x9c" + bytes(range(40, 140))) + end,
        "bad_short_data.png": head + chunk(b"IDAT", short) + end,
        "bad_no_idat.png": head + end,
        # a chunk that claims 2 GB in a file of a few hundred bytes
        "bad_chunk_length.png": head + struct.pack(">I", 0x7FFFFFF0) + b"zTXt" + bytes(16) + tail,
        "bad_zero_width.png": with_ihdr(0, H),
        "bad_zero_height.png": with_ihdr(W, 0),
        "bad_over_cap_width.png": with_ihdr(4097, 1),
        "bad_huge_dims.png": with_ihdr(100000, 100000),
        "bad_overflow_dims.png": with_ihdr(0x7FFFFFFF, 0x7FFFFFFF),
        "bad_cap_truncated.png": with_ihdr(4096, 4096, body=chunk(b"IDAT", short) + end),
        "bad_color_type.png": with_ihdr(W, H, 8, 1),
        "bad_bit_depth.png": with_ihdr(W, H, 4, RGB),
        "bad_interlace_method.png": with_ihdr(W, H, 8, RGBA, 2),
        "bad_palette_missing.png": SIGNATURE + ihdr(W, H, 8, PALETTE)
        + chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + bytes(W) for _ in range(H)))) + end,
    }


def blank(side):
    """A valid 1-bit grey image of side x side black pixels, a few kilobytes."""
    rows = (b"\x00" + bytes((side + 7) // 8)) * side
    return (SIGNATURE + ihdr(side, side, 1, GREY) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    for directory, files in ((OUT, {**good_files(), **bad_files()}), (LARGE, {"blank_16384.png": blank(16384)})):
        os.makedirs(directory, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
