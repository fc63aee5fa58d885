"""The tests' one model of the field in Python: each texel from the ripple
formulas in double precision, the logo as the decoder gives it, sampled as
the GL's linear filter with clamping to the edge."""
import math
import os
import struct

from PIL import Image

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def f32(x):
    """x rounded to single precision, as the page stores it."""
    return struct.unpack("f", struct.pack("f", x))[0]


def load_logo_red():
    """The logo's red channel premultiplied by alpha, top row first, as the decoder gives it."""
    img = Image.open(os.path.join(SOURCE, "resources", "logo.png")).convert("RGBA")
    w, h = img.size
    red = [((r * a + 127) // 255) / 255.0 for r, g, b, a in img.getdata()]
    return w, h, red


LOGO = None


def logo_red(s, t):
    global LOGO
    if LOGO is None:
        LOGO = load_logo_red()
    w, h, red = LOGO

    def texel(i, j):
        i = min(max(i, 0), w - 1)
        j = min(max(j, 0), h - 1)
        return red[j * w + i]
    u, v = s * w - 0.5, t * h - 0.5
    i, j = math.floor(u), math.floor(v)
    a, b = u - i, v - j
    return ((1 - a) * (1 - b) * texel(i, j) + a * (1 - b) * texel(i + 1, j) + (1 - a) * b * texel(i, j + 1)
            + a * b * texel(i + 1, j + 1))


def model_texel(state, c, r, eight_bit=False):
    """x, y, z, w of texel (c, r) of the state's field from the ripple formulas, in double precision."""
    n = int(state["fieldsize"])
    s, t = (c + 0.5) / n, (r + 0.5) / n
    z = 0.0
    for cx, cy in ((state["x1"], state["y1"]), (state["x2"], state["y2"])):
        d = math.hypot(s - cx, t - cy)
        z += math.sin(d * state["ripple_freq"] + state["phase"]) * (1.0 - d) ** 2
    z = z * state["ripple_scale"] + logo_red(s, t) * state["logo_scale"]
    distc = math.hypot(s - 0.5, t - 0.5)
    frac = f32((math.atan2(c - n // 2, r - n // 2) + math.pi) / (2.0 * math.pi))
    if eight_bit:
        frac = round(frac * 255.0) / 255.0
    a = (frac - 0.5) * 2.0 * math.pi + state["twirl_angle"] * (1.0 - distc)
    return [0.5 + distc * math.sin(a), 0.5 + distc * math.cos(a), z, 1.0]


def worst_differences(field, state, eight_bit=False):
    """The largest difference of x, y, z and w between `field` (n * n * 4 floats,
    row by row) and the model of `state`'s field; on the 8-bit target against
    the model as the target stores it."""
    n = int(state["fieldsize"])
    worst = [0.0] * 4
    for r in range(n):
        for c in range(n):
            want = model_texel(state, c, r, eight_bit)
            if eight_bit:
                want = [round(min(max(v, 0.0), 1.0) * 255.0) / 255.0 for v in want]
            got = field[4 * (r * n + c):4 * (r * n + c) + 4]
            for k in range(4):
                worst[k] = max(worst[k], abs(got[k] - want[k]))
    return worst
