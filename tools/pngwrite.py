"""Minimal PNG writer on zlib and struct, for the logo and the decoder's test files."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GREY: 1, RGB: 3, PALETTE: 1, GREY_ALPHA: 2, RGBA: 4}
# Adam7 passes: first column, first row, column step, row step.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data, crc=None):
    if crc is None:
        crc = zlib.crc32(kind + data)
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc & 0xFFFFFFFF)


def ihdr(width, height, bit_depth, color_type, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace))


def pack_samples(samples, bit_depth):
    if bit_depth == 8:
        return bytes(samples)
    if bit_depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, n, per = bytearray(), 0, 0, 8 // bit_depth
    for s in samples:
        acc, n = (acc << bit_depth) | s, n + 1
        if n == per:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (bit_depth * (per - n)))
    return bytes(out)


def scanlines(rows, bit_depth, interlace=0):
    """Filter type 0 scanlines of rows (top row first) of pixels (tuples of samples)."""
    def line(pixels):
        return b"\x00" + pack_samples([s for p in pixels for s in p], bit_depth)
    if not interlace:
        return b"".join(line(r) for r in rows)
    out = b""
    for x0, y0, dx, dy in ADAM7:
        for y in range(y0, len(rows), dy):
            if rows[y][x0::dx]:
                out += line(rows[y][x0::dx])
    return out


def png(rows, bit_depth, color_type, interlace=0, before_idat=b""):
    """A whole PNG file; before_idat holds extra chunks (PLTE, tRNS, gAMA ...)."""
    width, height = len(rows[0]), len(rows)
    idat = zlib.compress(scanlines(rows, bit_depth, interlace), 9)
    return (SIGNATURE + ihdr(width, height, bit_depth, color_type, interlace) + before_idat
            + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
