#!/usr/bin/python3
"""The page end to end: served on 127.0.0.1 and driven in headless Chromium by
real key and pointer events, judged by the transfer buffer read back inside the
page against a double-precision model, by the canvas's pixels and by the console.

    page_test.py BUILD_WEB_DIR [TestCase ...]
"""
import base64
import functools
import http.server
import io
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys as Key

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools", "web"))
import browser  # noqa: E402
import serve  # noqa: E402

BUILD = None
# The demo state's names among the probe's fields.
STATE = ["phase", "ripple_freq", "ripple_scale", "logo_scale", "twirl_angle", "tilt", "x1", "y1", "x2", "y2",
         "help", "showmesh", "rings", "wireframe", "fullscreen", "winwide", "winhigh", "click", "rot1", "rot2",
         "float_target", "fieldsize"]
# The test page's probe read in the page: one object of named fields (Page.state).
PROBE = "JSON.parse(UTF8ToString(Module._ondalix_probe()))"

# Scripts run in the page before its own: a renderer without float colour
# targets, and a browser without WebGL 2.
WITHOUT_FLOAT_TARGETS = """
(function () {
  var get = WebGL2RenderingContext.prototype.getExtension;
  WebGL2RenderingContext.prototype.getExtension = function (name) {
    return /color_buffer_float/i.test(name) ? null : get.call(this, name);
  };
  var list = WebGL2RenderingContext.prototype.getSupportedExtensions;
  WebGL2RenderingContext.prototype.getSupportedExtensions = function () {
    return list.call(this).filter(function (n) { return !/color_buffer_float/i.test(n); });
  };
})();
"""
WITHOUT_WEBGL2 = """
(function () {
  var get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, attrs) {
    return kind === 'webgl2' ? null : get.call(this, kind, attrs);
  };
})();
"""


def f32(x):
    """x rounded to single precision, as the page stores it."""
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def load_logo_red():
    """The logo's red channel premultiplied by alpha, top row first, as the decoder gives it."""
    img = Image.open(os.path.join(SOURCE, "resources", "logo.png")).convert("RGBA")
    w, h = img.size
    red = [((r * a + 127) // 255) / 255.0 for r, g, b, a in img.getdata()]
    return w, h, red


LOGO = None


def logo_red(s, t):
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


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def from_background(p):
    return math.sqrt((p[0] / 255 - 0.3) ** 2 + (p[1] / 255 - 0.4) ** 2 + (p[2] / 255 - 0.5) ** 2)


def is_background(p):
    return abs(p[0] - 77) <= 2 and abs(p[1] - 102) <= 2 and abs(p[2] - 128) <= 2


def is_help_green(p):
    return p[0] < 80 and p[1] > 220 and p[2] < 80


class Page:
    """One headless Chromium on the served page, at w x h CSS pixels."""

    def __init__(self, url, width=800, height=600, before=None, touch=False, phone=None, args=()):
        """`phone` is a device scale factor: mobile emulation at that density, with touch;
        `args` more switches for Chromium."""
        chromium = browser.find_chromium()
        if chromium is None:
            raise AssertionError("no chromium on PATH (make test installs Debian's chromium)")
        self.driver, self.profile = browser.start(chromium, width, height, before, args)
        if phone:
            self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=phone,
                     mobile=True)
            touch = True
        if touch:
            self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5 if phone else 1)
        self.console = []
        self.driver.get(url)

    def cdp(self, command, **args):
        return self.driver.execute_cdp_cmd(command, args)

    def click_at(self, x, y):
        """A press and release of the left button at x, y in CSS pixels, as the browser's input."""
        for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
            self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons, clickCount=1)

    def close(self):
        browser.stop(self.driver, self.profile)

    def resize(self, width, height):
        browser.resize(self.driver, width, height)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, script, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.js("return !!(" + script + ")"):
                return True
            time.sleep(0.1)
        return False

    def log(self):
        self.console += self.driver.get_log("browser")
        return self.console

    def state(self):
        """The test page's probe: the demo state by name (STATE), the vertex
        path, 1 while its status line shows; of the renderer drawing the page:
        its api, 1 with per-pass times, the medians field_ms, mesh_ms and
        frame_ms, the frames the frame's and the mesh's figures have seen; and
        the status line's text as drawn."""
        return self.js("return " + PROBE)

    def status_text(self):
        return self.state()["status_text"]

    def errors(self):
        return [e["message"] for e in self.log() if e["level"] == "SEVERE"]

    def field_and_state(self):
        """vbo as read back inside the page, with the state of the frame that filled it."""
        got = self.js("""
            var side = arguments[0].fieldsize, n = side * side * 4;
            var p = Module._malloc(n * 4);
            var isFloat = Module._ondalix_read_field(p);
            var field = Array.from(Module.HEAPF32.subarray(p / 4, p / 4 + n));
            Module._free(p);
            return [isFloat, field, %s];""" % PROBE, self.state())
        return got[0], got[1], got[2]

    def frames(self, count=3):
        """Waits until `count` more frames have been drawn (the phase steps once a frame)."""
        start = self.state()["phase"]
        step = 0.1 * count - 1e-3
        return self.wait("Module && (%r - %s.phase) %% 3217 > %r" % (start, PROBE, step))

    def pixels(self, clip=None):
        """The page as shown; `clip` (x, y, w, h) takes a part of a large one."""
        args = {"format": "png"}
        if clip:
            args["clip"] = dict(zip(("x", "y", "width", "height"), clip), scale=1)
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", args)
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def box(self, element_id):
        """The element's box in CSS pixels, out to whole pixels: left, top, right, bottom."""
        return self.js("var r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [Math.floor(r.left), Math.floor(r.top), Math.ceil(r.right), Math.ceil(r.bottom)];",
                       element_id)

    def keys(self, text):
        ActionChains(self.driver).send_keys(text).perform()
        self.frames()

    def drag(self, start, end, steps=5):
        action = ActionBuilder(self.driver)
        action.pointer_action.move_to_location(*start)
        action.pointer_action.pointer_down()
        for i in range(1, steps + 1):
            action.pointer_action.move_to_location(start[0] + (end[0] - start[0]) * i // steps,
                                                   start[1] + (end[1] - start[1]) * i // steps)
        action.pointer_action.pointer_up()
        action.perform()
        self.frames()


class Served(unittest.TestCase):
    """The page served on 127.0.0.1 for the class's tests, which open their browsers."""

    @classmethod
    def setUpClass(cls):
        global LOGO
        if LOGO is None:
            LOGO = load_logo_red()
        cls.httpd = serve.server(BUILD)
        threading.Thread(target=cls.httpd.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/index.html" % cls.httpd.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()


class PageTest(Served):
    before = None
    touch = False
    phone = None
    size = (800, 600)
    starts = True
    query = ""  # the address's options, as "?name=value"
    args = ()  # more switches for Chromium

    def setUp(self):
        self.page = Page(self.url + self.query, *self.size, before=self.before, touch=self.touch, phone=self.phone,
                         args=self.args)
        self.addCleanup(self.page.close)
        if self.starts and self.before != WITHOUT_WEBGL2:
            self.assertTrue(self.page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
            self.assertTrue(self.page.frames(), "no frames drawn")

    def assert_healthy(self):
        self.assertEqual(self.page.errors(), [], "console errors")
        self.assertFalse(self.page.js("return !!window.ondalixContextLost"), "the WebGL context was lost")
        self.assertEqual(self.page.js("return Module._ondalix_gl_error()"), 0, "GL error")

    def assert_field(self, eight_bit=False, xy_tol=5e-4, z_tol=5e-4):
        is_float, field, state = self.page.field_and_state()
        self.assertEqual(is_float, 0 if eight_bit else 1)
        n = int(state["fieldsize"])
        self.assertEqual(len(field), n * n * 4)
        worst = [0.0] * 4
        for r in range(n):
            for c in range(n):
                want = model_texel(state, c, r, eight_bit)
                if eight_bit:
                    want = [round(min(max(v, 0.0), 1.0) * 255.0) / 255.0 for v in want]
                got = field[4 * (r * n + c):4 * (r * n + c) + 4]
                for k in range(4):
                    worst[k] = max(worst[k], abs(got[k] - want[k]))
        self.assertLess(worst[0], xy_tol, "x")
        self.assertLess(worst[1], xy_tol, "y")
        self.assertLess(worst[2], z_tol, "z")
        self.assertEqual(worst[3], 0.0, "w")
        return field, state


class Field(PageTest):
    def test_readback_matches_the_model_by_default_and_after_keys(self):
        self.assert_field()
        # Steeper, denser ripples, no logo and the grid twirled, by real key presses.
        self.page.keys("]]]]}}}}}" + ";" * 10 + ".....")
        s = self.page.state()
        self.assertEqual(s["ripple_freq"], 35.0)
        self.assertAlmostEqual(s["ripple_scale"], 0.1, places=6)
        self.assertEqual(s["logo_scale"], 0.0)
        self.assertAlmostEqual(s["twirl_angle"], 0.5, places=6)
        self.assert_field()
        self.assert_healthy()


class Frame(PageTest):
    def test_default_frame_at_800_by_600(self):
        img = self.page.pixels()
        self.assertEqual(img.size, (800, 600))
        px = img.load()
        # The preview square at (272, 52) to (528, 308): x in red, y in green.
        left, top = 272, 52
        bad = 0
        for i in range(200):  # the upper rows, clear of the mesh
            bad += px[left, top + i][0] >= 40
            bad += px[left + 255, top + i][0] <= 215
        for i in range(256):
            bad += px[left + i, top][1] <= 215
        self.assertEqual(bad, 0, "preview edges")
        for x, y in ((left - 1, 150), (left + 256, 150), (400, top - 1)):
            self.assertTrue(is_background(px[x, y]), (x, y, px[x, y]))
        # The help: thirteen lines in green at the top left, from column 10 and
        # baselines 10 to 166 pixels below the top, V and T the last two.
        green = [(x, y) for y in range(0, 186) for x in range(0, 260) if is_help_green(px[x, y])]
        self.assertGreater(len(green), 500)
        self.assertGreaterEqual(min(x for x, _ in green), 10)
        self.assertLessEqual(min(x for x, _ in green), 12)
        self.assertLessEqual(min(y for _, y in green), 3)
        self.assertTrue(164 <= max(y for _, y in green) <= 172, max(y for _, y in green))
        rows = {y for _, y in green}
        for n in range(13):
            baseline = 10 + 13 * n
            self.assertTrue(any(baseline - 8 <= y <= baseline for y in rows), "line %d" % (n + 1))
        # " V cycles vertex paths" and " T toggles status line": 22 cells each.
        for n in (11, 12):
            band = [x for x, y in green if 10 + 13 * n - 10 <= y <= 10 + 13 * n + 2]
            self.assertTrue(10 + 8 <= min(band) < 10 + 16, "line %d starts at %d" % (n + 1, min(band)))
            self.assertTrue(10 + 8 * 21 <= max(band) < 10 + 8 * 22, "line %d ends at %d" % (n + 1, max(band)))
        # The mesh: white and untinted near the eye, fogged towards its far edge.
        near, untinted = [], 0
        for y in range(585, 598):
            for x in range(350, 450):
                c = px[x, y]
                untinted += min(c) >= 200 and max(c) - min(c) <= 25 and c[1] <= c[2]
                near.append(from_background(c))
        self.assertGreater(untinted, len(near) * 9 // 10)
        far = sorted(from_background(px[x, y]) for y in range(304, 312) for x in range(260, 540))
        near.sort()
        near_d, far_d = near[len(near) // 2], far[len(far) // 2]
        self.assertGreater(near_d, 0.45)
        self.assertLess(far_d, 0.5 * near_d)
        self.assertGreater(far_d, 0.04)
        for x, y in ((20, 590), (780, 590), (400, 30)):
            self.assertLess(from_background(px[x, y]), 0.02, (x, y))
        self.assert_healthy()

    def test_canvas_follows_the_window(self):
        self.page.keys("mh")
        for w, h in ((1000, 700), (640, 480)):
            self.page.resize(w, h)
            self.assertTrue(self.page.wait("document.getElementById('canvas').width == %d" % w))
            self.page.frames()
            s = self.page.state()
            self.assertEqual((s["winwide"], s["winhigh"]), (w, h))
            px = self.page.pixels().load()
            left, top = w // 2 - 128, h - (h * 7 // 10 + 128)
            button = self.page.box("controls-button")
            stray = sum(1 for y in range(0, h, 4) for x in range(0, w, 4)
                        if not (left <= x < left + 256 and top <= y < top + 256) and not is_background(px[x, y])
                        and not inside(button, x, y))
            self.assertEqual(stray, 0, (w, h))
            for i in range(256):
                self.assertLess(px[left, top + i][0], 40)
                self.assertGreater(px[left + 255, top + i][0], 215)
                self.assertLess(px[left + i, top + 255][1], 40)
                self.assertGreater(px[left + i, top][1], 215)
        self.assert_healthy()


class Keys(PageTest):
    def test_switches_change_what_the_window_shows(self):
        def count(pred, box):
            px = self.page.pixels().load()
            return sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2]) if pred(px[x, y]))
        help_box, mesh_box = (0, 0, 260, 150), (100, 400, 700, 600)
        self.assertGreater(count(is_help_green, help_box), 500)
        self.page.keys("h")
        self.assertEqual(count(is_help_green, help_box), 0)
        self.page.keys("H")
        self.assertGreater(count(is_help_green, help_box), 500)

        near = (300, 450, 500, 600)  # the near part of the mesh, where its cells are largest
        self.assertEqual(count(is_background, near), 0)
        self.page.keys("w")
        self.assertGreater(count(is_background, near), 1000, "the background shows between the lines")
        self.page.keys("W")
        self.assertEqual(count(is_background, near), 0)
        full = count(is_background, mesh_box)
        self.page.keys("m")
        self.assertEqual(count(is_background, mesh_box), 600 * 200, "no mesh")
        self.page.keys("M")
        self.assertLess(count(is_background, mesh_box), full + 500)

        # Tilt: the up arrow lowers it by 2 to -90, the down arrow raises it to -40.
        ActionChains(self.page.driver).send_keys(Key.ARROW_UP * 20).perform()
        self.page.frames()
        self.assertEqual(self.page.state()["tilt"], -90.0)
        ActionChains(self.page.driver).send_keys(Key.ARROW_DOWN * 3).perform()
        self.page.frames()
        self.assertEqual(self.page.state()["tilt"], -84.0)

        # The rings stamp heights into the preview's blue channel.
        px = self.page.pixels().load()
        blue_before = sum(px[x, y][2] for y in range(52, 308, 4) for x in range(272, 528, 4))
        self.page.keys("r")
        self.assertEqual(self.page.state()["rings"], 1)
        px = self.page.pixels().load()
        blue_after = sum(px[x, y][2] for y in range(52, 308, 4) for x in range(272, 528, 4))
        self.assertGreater(blue_after, blue_before + 50 * 255)
        self.assert_healthy()

    def test_tunables_step_and_clamp(self):
        cases = [("}" * 25, "ripple_freq", 50.0), ("{" * 60, "ripple_freq", 0.0),
                 ("]" * 40, "ripple_scale", 0.45), ("[" * 40, "ripple_scale", 0.0),
                 ("'", "logo_scale", 0.5), (";" * 12, "logo_scale", 0.0),
                 ("," * 3, "twirl_angle", -0.3)]
        for keys, name, want in cases:
            self.page.keys(keys)
            self.assertAlmostEqual(self.page.state()[name], want, places=5, msg=keys)
        before = self.page.state()
        self.page.keys("xq1 z")
        after = self.page.state()
        for name in STATE:
            if name not in ("phase", "rot1", "rot2"):
                self.assertEqual(after[name], before[name], name)
        self.assert_healthy()

    def test_f_toggles_full_screen(self):
        self.page.keys("f")
        self.assertTrue(self.page.wait("document.fullscreenElement !== null", 10))
        self.page.frames()
        self.assertEqual(self.page.state()["fullscreen"], 1)
        self.page.keys("f")
        self.assertTrue(self.page.wait("document.fullscreenElement === null", 10))
        self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assert_healthy()


class Drag(PageTest):
    def test_dragging_both_centres(self):
        self.page.keys(";" * 10)  # no logo, so that the whole height is the ripples'
        self.page.drag((400, 180), (300, 100))
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"], s["click"]), (28 / 256, 208 / 256, 0.5, 0.5, 0))
        # The second centre is still in the middle, and is held inside the field.
        self.page.drag((400, 180), (700, 20))
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (28 / 256, 208 / 256, 1.0, 1.0))
        # Away from both centres, a press picks nothing.
        self.page.drag((600, 500), (400, 180))
        self.assertEqual(self.page.state()["x2"], 1.0)
        self.assert_field()
        self.assert_healthy()


class Fallback(PageTest):
    before = WITHOUT_FLOAT_TARGETS

    def test_eight_bit_target(self):
        report = [e["message"] for e in self.page.log()]
        self.assertTrue(any('EXT_color_buffer_float           0' in m for m in report), report)
        field, _ = self.assert_field(eight_bit=True, xy_tol=1.5 / 255, z_tol=1.5 / 255)
        self.assertTrue(all(abs(v * 255 - round(v * 255)) < 1e-4 for v in field[:4096]))
        px = self.page.pixels().load()
        self.assertGreater(sum(1 for x in range(350, 450) if min(px[x, 595]) >= 200), 90, "the mesh is drawn")
        self.assert_healthy()


class NoWebGL2(PageTest):
    before = WITHOUT_WEBGL2

    def test_says_so_in_words(self):
        self.assertTrue(self.page.wait("!document.getElementById('message').hidden", 30))
        text = self.page.js("return document.getElementById('message').textContent")
        self.assertIn("WebGL 2", text)
        self.assertIn("needs WebGL 2", text)
        self.assertTrue(self.page.js("return document.getElementById('stage').hidden"))


class Rings(PageTest):
    def test_a_minute_of_rings(self):
        self.page.keys("r")
        start = self.page.state()
        end = time.monotonic() + 60
        while time.monotonic() < end:
            time.sleep(1)
            self.assertEqual(self.page.js("return Module._ondalix_gl_error()"), 0)
            self.assertFalse(self.page.js("return !!window.ondalixContextLost"))
        s = self.page.state()
        self.assertEqual(s["rings"], 1)
        self.assertGreater(s["rot1"], start["rot1"] + 10 * 0.5, "the rings went on turning")
        self.assert_healthy()


# The vertex paths in the order key V cycles through the page's, by their
# numbers in the core; and the status line's box at the bottom left.
PAGE_PATHS = [("cpu", 1), ("vertex-fetch", 3), ("feedback", 4), ("readback", 0)]
STATUS_BOX = (0, 575, 600, 600)
WITHOUT_TIMER_QUERIES = """
(function () {
  var get = WebGL2RenderingContext.prototype.getExtension;
  WebGL2RenderingContext.prototype.getExtension = function (name) {
    return /disjoint_timer_query/i.test(name) ? null : get.call(this, name);
  };
  var list = WebGL2RenderingContext.prototype.getSupportedExtensions;
  WebGL2RenderingContext.prototype.getSupportedExtensions = function () {
    return list.call(this).filter(function (n) { return !/disjoint_timer_query/i.test(n); });
  };
})();
"""


def pixels_over(a, b, tolerance=8):
    """The share of pixels where a channel of `b` differs from `a`'s by more than `tolerance`."""
    pa, pb = a.load(), b.load()
    over = sum(1 for y in range(a.size[1]) for x in range(a.size[0])
               if max(abs(u - v) for u, v in zip(pa[x, y], pb[x, y])) > tolerance)
    return over / (a.size[0] * a.size[1])


def green_in(img, box):
    px = img.load()
    return sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2]) if is_help_green(px[x, y]))


# The API each renderer's status line names first, by ?api=.
API_NAMES = {"webgl2": "WebGL 2", "webgpu": "WebGPU"}


def status_line_end(img, width):
    """One past the rightmost help-green pixel in the status line's rows, looking
    no further right than `width`; 0 for none."""
    px = img.load()
    for x in range(min(width, img.size[0]) - 1, -1, -1):
        if any(is_help_green(px[x, y]) for y in range(img.size[1] - 25, img.size[1])):
            return x + 1
    return 0


def assert_status_drawn(test, page, api):
    """The status line names the API first, and the line drawn is as long as the
    probe's text: one 8-pixel cell a character from x = 10, give or take the
    digit a figure may gain or lose between the reads and the last cell's ink."""
    before = page.status_text()
    img = page.pixels()
    after = page.status_text()
    for text in (before, after):
        test.assertTrue(text.startswith(API_NAMES[api] + " "), text)
    shortest, longest = sorted((len(before), len(after)))
    end = status_line_end(img, 10 + 8 * (longest + 4))
    test.assertGreaterEqual(end, 10 + 8 * (shortest - 4), (end, before, after))
    test.assertLessEqual(end, 10 + 8 * (longest + 1), (end, before, after))


def status_figures(text):
    """The milliseconds of a status line, by name."""
    words = text.split()
    return {words[i]: float(words[i + 1]) for i in range(len(words) - 2) if words[i + 2] == "ms"}


class VertexPaths(PageTest):
    """Every path of the page draws readback's frame, once the ripples are
    lowered to 0 so that the frame stands still, and makes readback's field."""
    eight_bit = False

    def assert_path_field(self):
        if self.eight_bit:
            return self.assert_field(eight_bit=True, xy_tol=1.5 / 255, z_tol=1.5 / 255)[0]
        return self.assert_field()[0]

    def test_key_v_cycles_the_paths_and_each_draws_readbacks_frame(self):
        self.page.keys("[" * 8)
        self.assertEqual(self.page.state()["ripple_scale"], 0.0)
        self.page.frames()
        reference = self.page.pixels()
        self.assertEqual(green_in(reference, STATUS_BOX), 0, "no status line before V")
        self.assertEqual(self.page.state()["status"], 0)
        ref = self.assert_path_field()
        for name, number in PAGE_PATHS:
            with self.subTest(name):
                self.page.keys("v")
                v = self.page.state()
                self.assertEqual((v["path"], v["status"]), (number, 1))
                self.assertTrue(self.page.status_text().startswith("WebGL 2 " + name + ": "), self.page.status_text())
                self.assertGreater(green_in(self.page.pixels(), STATUS_BOX), 200, "the status line shows")
                self.page.keys("t")
                self.assertEqual(self.page.state()["status"], 0)
                self.page.frames()
                img = self.page.pixels()
                self.assertEqual(green_in(img, STATUS_BOX), 0, "T hides the status line")
                # The processor's x and y move an edge across a pixel centre here and
                # there: about 90 pixels on floats, 200 in 8-bit steps.
                self.assertLessEqual(pixels_over(reference, img), 0.0008 if self.eight_bit else 0.0004)
                got = self.assert_path_field()
                # The same logo heights as readback's, to the rounding of where a
                # point samples it (1e-5 on a grid of 96, which no power of two
                # divides; an 8-bit step); x and y within the GL's sines and
                # cosines, which SwiftShader computes to about 1e-4.
                dz = max(abs(got[i] - ref[i]) for i in range(2, len(ref), 4))
                dxy = max(abs(got[i] - ref[i]) for i in range(len(ref)) if i % 4 < 2)
                self.assertLessEqual(dz, 1.01 / 255 if self.eight_bit else 5e-5, "z")
                self.assertLessEqual(dxy, 1.01 / 255 if self.eight_bit else 2e-4, "xy")
        skips = [e["message"] for e in self.page.log() if "V skips" in e["message"]]
        self.assertEqual(len(skips), 1, skips)
        for why in ("cpu-threads needs threads", "compute needs compute shaders"):
            self.assertIn(why, skips[0])
        self.assertNotIn("feedback", skips[0])
        self.assert_healthy()


    def test_with_rings_every_path_makes_readbacks_field(self):
        self.page.keys("r")
        # Each path's field pass on one and the same state, against readback's:
        # the largest x and y differences, and the texels whose z differs.
        tol = 1.5 / 255 if self.eight_bit else 1e-3
        diffs, ref_z, state = self.page.js("""
            var paths = arguments[0], tol = arguments[1];
            var state = """ + PROBE + """;
            var n = state.fieldsize * state.fieldsize * 4;
            var p = Module._malloc(n * 4), q = Module._malloc(n * 4);
            Module._ondalix_field_by(0, q);
            var ref = Module.HEAPF32.slice(q / 4, q / 4 + n);
            var diffs = paths.map(function (path) {
                Module._ondalix_field_by(path, p);
                var f = Module.HEAPF32.subarray(p / 4, p / 4 + n), dx = 0, dy = 0, over = 0;
                for (var i = 0; i < n; i += 4) {
                    dx = Math.max(dx, Math.abs(f[i] - ref[i]));
                    dy = Math.max(dy, Math.abs(f[i + 1] - ref[i + 1]));
                    over += Math.abs(f[i + 2] - ref[i + 2]) > tol;
                }
                return [dx, dy, over];
            });
            Module._free(p);
            Module._free(q);
            return [diffs, Array.from(ref.filter(function (v, i) { return i % 4 == 2; })), state];""",
                                             [number for _, number in PAGE_PATHS], tol)
        N = int(state["fieldsize"])
        ringed = sum(1 for r in range(N) for c in range(N)
                     if abs(ref_z[r * N + c] - model_texel(state, c, r, self.eight_bit)[2]) > 0.01)
        self.assertGreater(ringed, N * N // 20, "the rings are in the field")
        for (name, _), (dx, dy, dz_over) in zip(PAGE_PATHS, diffs):
            with self.subTest(name):
                self.assertLess(dx, tol, "x")
                self.assertLess(dy, tol, "y")
                # Only along the rings' rims may a texel's centre fall on the other side of an edge.
                self.assertLess(dz_over, N * N // 100, "z")
        self.assert_healthy()


class VertexPathsEightBit(VertexPaths):
    before = WITHOUT_FLOAT_TARGETS
    eight_bit = True


class StatusLine(PageTest):
    query = "?vertices=feedback"

    def test_shown_from_the_start_with_positive_times_and_hidden_by_t(self):
        v = self.page.state()
        self.assertEqual((v["path"], v["status"], v["per_pass"]), (4, 1, 1))
        # Results come a few frames late; a busy machine may draw a frame a second.
        self.assertTrue(self.page.wait(PROBE + ".timed_frames >= 10", 120),
                        "the timer queries' results never came")
        text = self.page.status_text()
        self.assertRegex(text, r"^WebGL 2 feedback: field \S+ ms  mesh \S+ ms  frame \S+ ms  \(V next, T hide\)$")
        figures = status_figures(text)
        self.assertEqual(sorted(figures), ["field", "frame", "mesh"])
        for name, ms in figures.items():
            self.assertTrue(0 < ms < math.inf, (name, text))
        self.assertGreater(green_in(self.page.pixels(), STATUS_BOX), 200)
        assert_status_drawn(self, self.page, "webgl2")
        self.page.keys("t")
        self.assertEqual(green_in(self.page.pixels(), STATUS_BOX), 0)
        self.page.keys("T")
        self.assertGreater(green_in(self.page.pixels(), STATUS_BOX), 200)
        self.assert_healthy()


# Frames 100 ms apart, each one's start kept in window.ondalixFrameStarts.
SLOW_FRAMES = """
window.ondalixFrameStarts = [];
window.requestAnimationFrame = function (callback) {
  return setTimeout(function () {
    var now = performance.now();
    window.ondalixFrameStarts.push(now);
    callback(now);
  }, 100);
};
"""


class FrameTime(PageTest):
    """The status line's frame is the time from one frame to the next, as the
    page's own clock sees it, however little of it the GL's passes take."""
    before = SLOW_FRAMES
    query = "?vertices=feedback"

    def test_the_time_between_frames(self):
        self.assertTrue(self.page.wait(PROBE + ".frames >= 60 && " + PROBE + ".timed_frames >= 10", 60))
        v, starts = self.page.js("return [%s, window.ondalixFrameStarts.slice(-61)];" % PROBE)
        gaps = sorted(b - a for a, b in zip(starts, starts[1:]))
        median = (gaps[29] + gaps[30]) / 2
        self.assertGreaterEqual(median, 100)
        self.assertLess(abs(v["frame_ms"] - median), 0.2 * median, (v["frame_ms"], median))
        figures = status_figures(v["status_text"])
        self.assertAlmostEqual(figures["frame"], v["frame_ms"], delta=0.05 * v["frame_ms"] + 0.1)
        self.assert_healthy()


class NoTimerQueries(PageTest):
    before = WITHOUT_TIMER_QUERIES
    query = "?vertices=cpu"

    def test_the_frame_time_alone(self):
        report = [e["message"] for e in self.page.log()]
        self.assertTrue(any("EXT_disjoint_timer_query_webgl2  0" in m for m in report), report)
        self.page.frames(10)
        v = self.page.state()
        self.assertEqual((v["path"], v["status"], v["per_pass"]), (1, 1, 0))
        text = self.page.status_text()
        self.assertRegex(text, r"^WebGL 2 cpu: frame \S+ ms  \(V next, T hide\)$")
        self.assertTrue(0 < status_figures(text)["frame"] < math.inf, text)
        self.assertGreater(green_in(self.page.pixels(), STATUS_BOX), 200)
        self.assert_healthy()


ALWAYS_DISJOINT = """
window.ondalixDisjoint = true;
(function () {
  var get = WebGL2RenderingContext.prototype.getParameter;
  WebGL2RenderingContext.prototype.getParameter = function (name) {
    return name === 0x8FBB ? (window.ondalixDisjoint || get.call(this, name)) : get.call(this, name);
  };
})();
"""


class DisjointTimer(PageTest):
    before = ALWAYS_DISJOINT
    query = "?vertices=vertex-fetch"

    def test_results_of_a_disjoint_time_are_dropped(self):
        self.page.frames(20)
        v = self.page.state()
        self.assertEqual((v["per_pass"], v["timed_frames"]), (1, 0))
        self.page.js("window.ondalixDisjoint = false;")
        self.page.frames(20)
        v = self.page.state()
        self.assertGreater(v["timed_frames"], 5)
        self.assertGreater(v["mesh_ms"], 0)
        self.assert_healthy()


class UnknownPath(Served):
    """A name the page has no path for is one line on the page, and the default path."""

    def test_names_it_and_draws_readback(self):
        for name in ("bogus", "compute", "cpu-threads", ""):
            with self.subTest(name):
                page = Page(self.url + "?vertices=" + name)
                self.addCleanup(page.close)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.frames())
                self.assertTrue(page.wait("!document.getElementById('address').hidden", 5), "no line on the page")
                line = page.js("return document.getElementById('address').textContent")
                self.assertIn('"%s"' % name, line)
                self.assertIn("readback, cpu, vertex-fetch, feedback", line)
                v = page.state()
                self.assertEqual((v["path"], v["status"]), (0, 0))
                self.assertEqual(green_in(page.pixels(), STATUS_BOX), 0)
                self.assertEqual(page.errors(), [])
                self.assertEqual(page.js("return Module._ondalix_gl_error()"), 0)


class CleanConsole(Served):
    """From the start on each path, and after V has been through every path, the
    console holds the page's own lines and nothing from the browser."""

    def test_on_every_path_from_the_start_and_after_v(self):
        def others(page):
            return ["%s %s: %s" % (e["level"], e.get("source"), e["message"]) for e in page.log()
                    if e["level"] != "INFO" or e.get("source") != "console-api"]

        for target, before in (("float", None), ("8-bit", WITHOUT_FLOAT_TARGETS)):
            for name, number in PAGE_PATHS:
                with self.subTest(name, target=target):
                    page = Page(self.url + "?vertices=" + name, before=before)
                    self.addCleanup(page.close)
                    self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                    self.assertTrue(page.frames(10))
                    self.assertEqual(page.state()["path"], number)
                    self.assertEqual(others(page), [], "from the start")
                    for _ in PAGE_PATHS:
                        page.keys("v")
                        page.frames(5)
                    self.assertEqual(page.state()["path"], number)
                    self.assertEqual(others(page), [], "after V")
                    self.assertEqual(page.js("return Module._ondalix_gl_error()"), 0)


# Every shader text the page hands the GL, with its stage, in window.ondalixShaders.
RECORD_SHADERS = """
window.ondalixShaders = [];
(function () {
  var create = WebGL2RenderingContext.prototype.createShader;
  var source = WebGL2RenderingContext.prototype.shaderSource;
  WebGL2RenderingContext.prototype.createShader = function (type) {
    var shader = create.call(this, type);
    if (shader)
      shader.ondalixStage = type === this.VERTEX_SHADER ? 'vert' : 'frag';
    return shader;
  };
  WebGL2RenderingContext.prototype.shaderSource = function (shader, text) {
    window.ondalixShaders.push([shader.ondalixStage, text]);
    return source.call(this, shader, text);
  };
})();
"""


class ShaderTexts(Served):
    """Every shader text of the page, on the float and the 8-bit target, is
    GLSL ES 3.00 to the reference compiler, not only to the browser's."""

    def test_glslang_accepts_each(self):
        validator = shutil.which("glslangValidator")
        self.assertIsNotNone(validator, "no glslangValidator (make test installs Debian's glslang-tools)")
        folder = tempfile.mkdtemp(prefix="ondalix-shaders-")
        self.addCleanup(shutil.rmtree, folder, True)
        for target, before in (("float", ""), ("8-bit", WITHOUT_FLOAT_TARGETS)):
            page = Page(self.url, before=before + RECORD_SHADERS)
            self.addCleanup(page.close)
            self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
            texts = {(stage, text) for stage, text in page.js("return window.ondalixShaders")}
            self.assertEqual({stage for stage, _ in texts}, {"vert", "frag"}, target)
            for i, (stage, text) in enumerate(sorted(texts)):
                first = text.split("\n", 2)
                with self.subTest(target=target, stage=stage, opening=first[:2]):
                    self.assertEqual(first[0], "#version 300 es")
                    path = os.path.join(folder, "%s-%d.%s" % (target, i, stage))
                    with open(path, "w") as f:
                        f.write(text)
                    run = subprocess.run([validator, path], capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr + "\n" + text)


def shown_message(page, seconds=20):
    """The words the page puts where the canvas was, once it does; None if it never does."""
    if not page.wait("!document.getElementById('message').hidden", seconds):
        return None
    return page.js("return document.getElementById('message').textContent")


class StallingHandler(serve.Handler):
    """Holds back index.wasm until `release` is set: a connection that stalls."""
    release = None

    def do_GET(self):
        try:
            if self.path.split("?")[0].endswith("/index.wasm"):
                self.release.wait(120)
            super().do_GET()
        except OSError:
            pass  # released as the test ends, with the browser and the folder gone


class Failures(unittest.TestCase):
    """A page that cannot start says why and what to do, on the page itself."""

    @classmethod
    def setUpClass(cls):
        global LOGO
        if LOGO is None:
            LOGO = load_logo_red()

    def serve_copy(self, change=None, handler=serve.Handler):
        """The built page copied to a folder of its own, changed by `change(folder)`; its address."""
        folder = tempfile.mkdtemp(prefix="ondalix-page-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name in ("index.html", "index.js", "index.wasm", "index.data"):
            shutil.copy(os.path.join(BUILD, name), folder)
        if change:
            change(folder)
        httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
        threading.Thread(target=httpd.serve_forever, daemon=True).start()
        self.addCleanup(httpd.server_close)
        self.addCleanup(httpd.shutdown)
        return folder, "http://127.0.0.1:%d/index.html" % httpd.server_address[1]

    def open(self, url, before=None):
        page = Page(url, before=before)
        self.addCleanup(page.close)
        return page

    def test_each_failure_says_what_went_wrong_and_what_to_do(self):
        def remove(name):
            return lambda folder: os.remove(os.path.join(folder, name))

        def cut_short(folder):
            path = os.path.join(folder, "index.wasm")
            with open(path, "rb") as f:
                head = f.read(os.path.getsize(path) // 2)
            with open(path, "wb") as f:
                f.write(head)

        def garbage(folder):
            path = os.path.join(folder, "index.wasm")
            with open(path, "wb") as f:
                f.write(b"<html>not found</html>" * 500)

        cases = [("index.wasm missing", remove("index.wasm"), ["index.wasm", "404", "make serve-web", "reload"]),
                 ("index.wasm cut short", cut_short, ["index.wasm", "cut short", "make web", "reload"]),
                 ("index.wasm garbage", garbage, ["index.wasm", "not a valid WebAssembly", "make web"]),
                 ("index.data missing", remove("index.data"), ["index.data", "404", "make serve-web", "reload"]),
                 ("index.js missing", remove("index.js"), ["index.js", "404", "make serve-web", "reload"])]
        for name, change, words in cases:
            with self.subTest(name):
                _, url = self.serve_copy(change)
                page = self.open(url)
                text = shown_message(page)
                self.assertIsNotNone(text, "the page says nothing")
                for word in words:
                    self.assertIn(word, text)
                self.assertTrue(page.js("return document.getElementById('stage').hidden"))
                self.assertTrue(page.js("return document.getElementById('loading').hidden"))
        with self.subTest("opened as a file"):
            folder, _ = self.serve_copy()
            page = self.open("file://" + os.path.join(folder, "index.html"))
            text = shown_message(page)
            self.assertIsNotNone(text, "the page says nothing")
            for word in ("file://", "make serve-web"):
                self.assertIn(word, text)

    def test_it_shows_that_it_loads_then_starts(self):
        StallingHandler.release = threading.Event()
        self.addCleanup(StallingHandler.release.set)
        _, url = self.serve_copy(handler=StallingHandler)
        page = self.open(url)
        time.sleep(2)
        self.assertFalse(page.js("return !!window.ondalixReady"))
        self.assertTrue(page.js("return !document.getElementById('loading').hidden"))
        self.assertIn("Loading", page.js("return document.getElementById('loading').textContent"))
        StallingHandler.release.set()
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames())
        self.assertTrue(page.js("return document.getElementById('loading').hidden"))
        self.assertTrue(page.js("return document.getElementById('message').hidden"))
        self.assertEqual(page.errors(), [])

    def test_a_start_that_stalls_says_so_and_recovers(self):
        StallingHandler.release = threading.Event()
        self.addCleanup(StallingHandler.release.set)
        _, url = self.serve_copy(handler=StallingHandler)
        page = self.open(url, before="window.ondalixStartSeconds = 2;")
        text = shown_message(page, 15)
        self.assertIsNotNone(text, "the page says nothing")
        self.assertIn("still waiting for index.wasm", text)
        self.assertNotIn("index.js", text)
        self.assertIn("reload", text)
        # The file arrives after all: the page starts and the words go.
        StallingHandler.release.set()
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames())
        self.assertTrue(page.js("return document.getElementById('message').hidden"))
        self.assertFalse(page.js("return document.getElementById('stage').hidden"))


def key_event(page, kind, key, code, key_code, modifiers=0):
    page.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
             nativeVirtualKeyCode=key_code, modifiers=modifiers, text=key if kind == "keyDown" else "")


ALT, CTRL, SHIFT = 1, 2, 8


class Layouts(PageTest):
    def test_keys_of_a_german_keyboard(self):
        # What Chromium reports for each character on a German layout: AltGr
        # as on Linux (no modifier) and as on Windows (Ctrl+Alt).
        cases = [("{", "Digit7", 55, 0, "ripple_freq", 29.0),
                 ("}", "Digit0", 48, CTRL | ALT, "ripple_freq", 30.0),
                 ("]", "Digit9", 57, 0, "ripple_scale", 0.0625),
                 ("[", "Digit8", 56, CTRL | ALT, "ripple_scale", 0.05),
                 (";", "Comma", 188, SHIFT, "logo_scale", 0.45),
                 ("'", "Backslash", 191, SHIFT, "logo_scale", 0.5),
                 (",", "Comma", 188, 0, "twirl_angle", -0.1),
                 ("r", "KeyR", 82, CTRL, "rings", 0.0),  # Ctrl+R is the browser's
                 ("r", "KeyR", 82, ALT, "rings", 0.0)]
        for key, code, key_code, modifiers, name, want in cases:
            key_event(self.page, "keyDown", key, code, key_code, modifiers)
            key_event(self.page, "keyUp", key, code, key_code, modifiers)
            self.page.frames(1)
            self.assertAlmostEqual(self.page.state()[name], want, places=5, msg=(key, code, modifiers))
        # The same page all along: no shortcut reloaded it.
        s = self.page.state()
        self.assertEqual((s["ripple_freq"], s["logo_scale"]), (30.0, 0.5))
        self.assertAlmostEqual(s["twirl_angle"], -0.1, places=5)
        self.assert_healthy()


class BigViewport(PageTest):
    def test_beyond_the_drawing_buffer_limit(self):
        self.page.keys("m")
        self.page.resize(6000, 6000)
        self.assertTrue(self.page.wait("document.getElementById('canvas').width == 6000"))
        self.page.frames()
        bw, bh = self.page.js("var g = document.getElementById('canvas').getContext('webgl2');"
                              "return [g.drawingBufferWidth, g.drawingBufferHeight];")
        self.assertLess(bw, 6000, "this browser's limit is above 6000: the case does not arise")
        s = self.page.state()
        self.assertEqual((s["winwide"], s["winhigh"]), (bw, bh))
        # The drawing buffer is stretched over the canvas: the key list at the
        # top left and the preview where it belongs, scaled by 6000 / bw.
        k = 6000 / bw
        px = self.page.pixels((0, 0, 300, 200)).load()
        self.assertGreater(sum(1 for y in range(200) for x in range(300) if is_help_green(px[x, y])), 500)
        left, top = (bw // 2 - 128) * k, (bh - (bh * 7 // 10 + 128)) * k
        clip = (int(left) - 20, int(top) - 20, int(256 * k) + 40, int(256 * k) + 40)
        px = self.page.pixels(clip).load()

        def at(x, y):
            return px[int(x) - clip[0], int(y) - clip[1]]
        inside = [(left + 6, top + 6), (left + 250 * k, top + 6), (left + 6, top + 250 * k),
                  (left + 250 * k, top + 250 * k)]
        outside = [(left - 6, top + 128 * k), (left + 262 * k, top + 128 * k), (left + 128 * k, top - 6),
                   (left + 128 * k, top + 262 * k)]
        for x, y in inside:
            self.assertFalse(is_background(at(x, y)), (x, y))
        for x, y in outside:
            self.assertTrue(is_background(at(x, y)), (x, y))
        # A drag on the stretched preview lands where it shows: from the
        # centre to a quarter of the way in from its top-left corner.
        left_b, top_b = bw // 2 - 128, bh - (bh * 7 // 10 + 128)

        def css(b):
            return math.ceil(b * k)
        start, end = (css(left_b + 128), css(top_b + 128)), (css(left_b + 64), css(top_b + 64))
        self.page.cdp("Input.dispatchMouseEvent", type="mousePressed", x=start[0], y=start[1], button="left",
                      buttons=1, clickCount=1)
        self.page.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=end[0], y=end[1], button="left", buttons=1)
        self.page.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=end[0], y=end[1], button="left",
                      buttons=0, clickCount=1)
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["click"]), (64 / 256, 192 / 256, 0))
        self.assert_healthy()


class HugeStart(PageTest):
    size = (8000, 8000)
    starts = False

    def test_says_the_context_cannot_be_made_at_this_size(self):
        text = shown_message(self.page, 30)
        if self.page.js("return !!window.ondalixReady && !!Module.ctx"):
            self.skipTest("this browser makes a context at 8000 by 8000")
        self.assertIsNotNone(text, "the page says nothing")
        self.assertIn("could not be made at this size", text)
        self.assertIn("8000 by 8000", text)
        self.assertNotIn("needs WebGL 2", text)


REFUSE_FULLSCREEN = """
window.fullscreenAsks = 0;
Element.prototype.requestFullscreen = function () {
  window.fullscreenAsks++;
  return Promise.reject(new TypeError('Permissions check failed'));
};
"""
NO_FULLSCREEN = """
delete Element.prototype.requestFullscreen;
Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: function () { return false; }});
"""


class FullscreenRefused(PageTest):
    before = REFUSE_FULLSCREEN

    def test_f_follows_what_the_browser_grants(self):
        # Each press asks again, and the state stays what the browser granted.
        for presses in (1, 2, 3):
            self.page.keys("f")
            self.assertTrue(self.page.wait("window.fullscreenAsks == %d" % presses, 5), "F asked nothing")
            self.page.frames()
            self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assertTrue(self.page.wait("!document.getElementById('notice').hidden", 5))
        self.assertIn("did not grant full screen", self.page.js("return document.getElementById('notice').textContent"))
        self.assert_healthy()


class NoFullscreen(PageTest):
    before = NO_FULLSCREEN

    def test_f_says_there_is_no_full_screen(self):
        self.page.keys("f")
        self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assertTrue(self.page.wait("!document.getElementById('notice').hidden", 5))
        self.assertIn("Full screen is not available",
                      self.page.js("return document.getElementById('notice').textContent"))
        self.assertTrue(any("Full screen is not available" in e["message"] for e in self.page.log()))
        self.page.keys("f")
        self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assert_healthy()


class TouchAndWheel(PageTest):
    touch = True

    def test_a_finger_drags_a_centre_and_the_console_stays_clean(self):
        self.assertTrue(self.page.js("return 'ontouchstart' in document.documentElement"))
        self.page.keys(";" * 10)
        path = [(400 + (300 - 400) * i // 5, 180 + (100 - 180) * i // 5) for i in range(6)]
        self.page.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": 400, "y": 180}])
        for x, y in path[1:]:
            self.page.cdp("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
        self.page.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"], s["click"]), (28 / 256, 208 / 256, 0.5, 0.5, 0))
        self.assert_healthy()

    def test_wheel_turns_press_nothing(self):
        # Over the second centre, where a press would pick it.
        for dy in (120, 120, -120, -360):
            self.page.cdp("Input.dispatchMouseEvent", type="mouseWheel", x=400, y=180, deltaX=0, deltaY=dy)
        self.page.frames()
        self.assertEqual(self.page.state()["click"], 0)
        self.page.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=300, y=100)
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (0.5, 0.5, 0.5, 0.5))
        self.assert_healthy()


def touches(page, kind, points):
    page.cdp("Input.dispatchTouchEvent", type=kind,
             touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])


def tap(page, x, y):
    touches(page, "touchStart", [(0, (x, y))])
    touches(page, "touchEnd", [])


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# What each control does, as its key does it: toggles by the switch they flip,
# sliders by the tunable they move, with the keys that move it down and up.
TOGGLES = [("Wireframe", "w", "wireframe"), ("Mesh", "m", "showmesh"), ("Rings", "r", "rings"), ("Help", "h", "help")]
SLIDERS = [("Tilt", Key.ARROW_UP, Key.ARROW_DOWN, "tilt", -90.0, -40.0),
           ("Ripple frequency", "{", "}", "ripple_freq", 0.0, 50.0),
           ("Ripple height", "[", "]", "ripple_scale", 0.0, 0.45),
           ("Logo height", ";", "'", "logo_scale", 0.0, 0.5),
           ("Twirl", ",", ".", "twirl_angle", -30.0, 30.0)]


class ControlsPage(PageTest):
    """The on-screen controls, found by their accessible names."""

    def named(self):
        """(role, name) of every control in the page's accessibility tree."""
        nodes = self.page.cdp("Accessibility.getFullAXTree")["nodes"]
        return {(n.get("role", {}).get("value"), n.get("name", {}).get("value")) for n in nodes
                if not n.get("ignored")}

    def control(self, name):
        """The box of the input a label names, in CSS pixels, scrolled into the panel's view."""
        return self.page.js("""
            var name = arguments[0];
            var l = Array.from(document.querySelectorAll('#controls-panel label'))
                .filter(function (l) { return l.textContent === name; })[0];
            l.control.scrollIntoView({block: 'nearest'});
            var r = l.control.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom];""", name)

    def shown(self, name):
        """What the control shows: checked, or the slider's value and its text."""
        return self.page.js("""
            var name = arguments[0];
            var l = Array.from(document.querySelectorAll('#controls-panel label'))
                .filter(function (l) { return l.textContent === name; })[0];
            var c = l.control;
            if (c.type === 'checkbox') return c.checked;
            return [Number(c.value), c.parentNode.querySelector('output').value];""", name)

    def focus_with_tab(self, name):
        """Tab, as a keyboard user does, until the control that `name` labels has the focus."""
        for _ in range(20):
            if self.page.js("var e = document.activeElement;"
                            "return !!(e && e.labels && e.labels.length && e.labels[0].textContent === arguments[0]);",
                            name):
                return
            ActionChains(self.page.driver).send_keys(Key.TAB).perform()
        self.fail("Tab never reached " + name)

    def open_panel(self, press):
        self.assertTrue(self.page.js("return document.getElementById('controls-panel').hidden"), "starts folded")
        b = self.page.box("controls-button")
        press((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)
        self.assertTrue(self.page.wait("!document.getElementById('controls-panel').hidden", 5))
        self.assertEqual(self.page.js("return document.getElementById('controls-button').getAttribute"
                                      "('aria-expanded')"), "true")

    def check_controls(self, press, preview):
        """Every control does what its key does, and its key moves it; `press` is a tap or a click."""
        self.assertIn(("button", "Controls"), self.named())
        self.open_panel(press)
        names = self.named()
        for name, _, _ in TOGGLES + [("Full screen", "f", "fullscreen")]:
            self.assertIn(("checkbox", name), names)
        for name, *_ in SLIDERS:
            self.assertIn(("slider", name), names)
        panel = self.page.box("controls-panel")
        self.assertFalse(overlap(panel, preview), (panel, preview))
        self.assertGreater(panel[3] - panel[1], 100)

        def centre(box):
            return (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        for name, key, field in TOGGLES:
            before = self.page.state()[field]
            self.assertEqual(self.shown(name), before == 1.0, name)
            press(*centre(self.control(name)))
            self.page.frames(1)
            self.assertEqual(self.page.state()[field], 1.0 - before, name)
            self.assertEqual(self.shown(name), before != 1.0, name)
            self.page.keys(key)
            self.assertEqual(self.page.state()[field], before, name)
            self.assertEqual(self.shown(name), before == 1.0, name + " follows its key")
        for name, down, up, field, low, high in SLIDERS:
            box = self.control(name)
            y = (box[1] + box[3]) / 2
            press(box[2] - 1, y)  # the far right of the track: the top of the range
            self.page.frames(1)
            self.assertAlmostEqual(self.page.state()[field], high, places=5, msg=name)
            self.assertAlmostEqual(self.shown(name)[0], high, places=5, msg=name)
            # The demo's keys, with no slider focused to take the arrows.
            self.page.js("document.activeElement.blur()")
            self.page.keys(down)
            got = self.page.state()[field]
            self.assertLess(got, high, name)
            value, text = self.shown(name)
            self.assertAlmostEqual(value, got, places=4, msg=name + " follows its key")
            self.assertAlmostEqual(float(text), got, places=3, msg=name)
            press(box[0] + 1, y)
            self.page.frames(1)
            self.assertAlmostEqual(self.page.state()[field], low, places=5, msg=name)
            self.page.js("document.activeElement.blur()")
            self.page.keys(up)
            self.assertGreater(self.page.state()[field], low, name)
        self.assertFalse(overlap(self.page.box("controls-panel"), preview))
        self.assert_healthy()


class Controls(ControlsPage):
    def click(self, x, y):
        self.page.click_at(x, y)

    def test_folded_at_start_in_the_corner_clear_of_the_frame(self):
        b = self.page.box("controls-button")
        self.assertTrue(self.page.js("return document.getElementById('controls-panel').hidden"))
        self.assertTrue(b[2] > 700 and b[3] > 560 and b[2] <= 800 and b[3] <= 600, b)
        self.assertFalse(overlap(b, (0, 0, help_right(), KEY_LIST_BOTTOM)))
        self.assertFalse(overlap(b, (272, 52, 528, 308)))
        # Behind the button: the background alone, no mesh.
        self.page.js("document.getElementById('controls-button').style.visibility = 'hidden'")
        px = self.page.pixels().load()
        behind = [px[x, y] for y in range(int(b[1]), int(b[3])) for x in range(int(b[0]), int(b[2]))]
        self.assertTrue(all(is_background(p) for p in behind), "the mesh reaches the button")
        self.assert_healthy()

    def test_each_control_does_what_its_key_does(self):
        self.check_controls(self.click, (272, 52, 528, 308))

    def test_the_full_screen_toggle_asks_the_browser_as_f_does(self):
        self.open_panel(self.click)
        box = self.control("Full screen")
        self.click((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        self.assertTrue(self.page.wait("document.fullscreenElement !== null", 10))
        self.page.frames()
        self.assertEqual(self.page.state()["fullscreen"], 1)
        self.assertTrue(self.shown("Full screen"))
        self.page.keys("f")
        self.assertTrue(self.page.wait("document.fullscreenElement === null", 10))
        self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assertFalse(self.shown("Full screen"))
        self.assert_healthy()


    def test_a_focused_slider_takes_its_own_keys(self):
        # Each key on the focused slider, from the values before it: the tunable
        # and the thumb (the slider's value) move together, the up keys raising
        # both, Tilt among them; nothing else moves.
        cases = [("Tilt", "tilt", [(Key.ARROW_UP, -58.0), (Key.ARROW_RIGHT, -56.0), (Key.ARROW_DOWN, -58.0),
                                   (Key.ARROW_LEFT, -60.0), (Key.PAGE_UP, -54.0), (Key.PAGE_DOWN, -60.0),
                                   (Key.END, -40.0), (Key.HOME, -90.0)]),
                 ("Ripple frequency", "ripple_freq", [(Key.ARROW_UP, 31.0), (Key.PAGE_UP, 36.0), (Key.ARROW_LEFT, 35.0),
                                                      (Key.END, 50.0), (Key.PAGE_DOWN, 45.0), (Key.HOME, 0.0)]),
                 ("Twirl", "twirl_angle", [(Key.PAGE_UP, 6.0), (Key.ARROW_DOWN, 5.9), (Key.HOME, -30.0),
                                           (Key.ARROW_RIGHT, -29.9)])]
        self.open_panel(self.click)
        for name, field, presses in cases:
            self.focus_with_tab(name)
            for key, want in presses:
                before = self.page.state()
                ActionChains(self.page.driver).send_keys(key).perform()
                self.page.frames(1)
                after = self.page.state()
                self.assertAlmostEqual(after[field], want, places=4, msg=(name, key))
                self.assertAlmostEqual(self.shown(name)[0], want, places=4, msg=(name, key, "the thumb"))
                for other in ("tilt", "ripple_freq", "ripple_scale", "logo_scale", "twirl_angle"):
                    if other != field:
                        self.assertEqual(after[other], before[other], (name, key, other))
        # A focused toggle takes Space, and leaves the arrows to the mesh.
        self.focus_with_tab("Wireframe")
        tilt = self.page.state()["tilt"]
        ActionChains(self.page.driver).send_keys(" ").perform()
        self.page.frames(1)
        self.assertEqual(self.page.state()["wireframe"], 1.0)
        self.assertTrue(self.shown("Wireframe"))
        ActionChains(self.page.driver).send_keys(Key.ARROW_DOWN).perform()
        self.page.frames(1)
        self.assertEqual(self.page.state()["tilt"], tilt + 2)
        # With the focus back on the canvas, the arrows tilt the mesh as in the window.
        self.click(100, 500)
        self.assertEqual(self.page.js("return document.activeElement.id"), "canvas")
        ActionChains(self.page.driver).send_keys(Key.ARROW_DOWN * 3 + Key.ARROW_UP).perform()
        self.page.frames(1)
        self.assertEqual(self.page.state()["tilt"], tilt + 6)
        self.assertAlmostEqual(self.shown("Tilt")[0], tilt + 6, places=4)
        self.assert_healthy()


KEY_LIST_BOTTOM = 13 * 13 + 3


def help_right():
    return 10 + 8 * len(" up and down arrow for tilt")


class Phone(ControlsPage):
    size = (390, 844)
    phone = 3
    # By the window's rules this square would lie over the key list: on a
    # portrait screen it sits below it, and the mesh below the square.
    preview = (67, 182, 323, 438)

    def test_dense_buffer_and_portrait_layout(self):
        bw, bh = self.page.js("var g = document.getElementById('canvas').getContext('webgl2');"
                              "return [g.drawingBufferWidth, g.drawingBufferHeight];")
        self.assertEqual((bw, bh), (780, 1688), "the buffer at twice the CSS pixels, the cap")
        s = self.page.state()
        self.assertEqual((s["winwide"], s["winhigh"]), (390, 844))
        img = self.page.pixels()
        self.assertEqual(img.size, (1170, 2532))
        px = img.load()

        def at(x, y):  # a CSS pixel's middle
            return px[3 * x + 1, 3 * y + 1]
        left, top, right, bottom = self.preview
        for i in range(0, 256, 2):
            self.assertLess(at(left, top + i)[0], 40, i)
            self.assertGreater(at(right - 1, top + i)[0], 215, i)
            self.assertGreater(at(left + i, top)[1], 215, i)
            self.assertLess(at(left + i, bottom - 1)[1], 40, i)
        for x, y in ((left - 2, 310), (right + 1, 310), (195, top - 2), (195, bottom + 2)):
            self.assertTrue(is_background(at(x, y)), (x, y, at(x, y)))
        # Apart: the key list above the square, the mesh below it.
        button = self.page.box("controls-button")
        key_list = (0, 0, help_right(), KEY_LIST_BOTTOM)
        green, mesh = 0, []
        for y in range(0, 844, 2):
            for x in range(0, 390, 2):
                p = at(x, y)
                if inside(key_list, x, y):
                    green += is_help_green(p)
                elif not (is_background(p) or inside(self.preview, x, y) or inside(button, x, y)):
                    mesh.append((x, y))
        self.assertGreater(green, 300)
        self.assertGreater(len(mesh), 5000, "the mesh is in view")
        self.assertGreaterEqual(min(y for _, y in mesh), bottom, "the mesh reaches into the preview")
        # The whole grid in view: clear of the sides and the bottom edge.
        self.assertGreater(min(x for x, _ in mesh), 2)
        self.assertLess(max(x for x, _ in mesh), 388)
        self.assertLess(max(y for _, y in mesh), 830)
        self.assert_healthy()

    def test_one_finger_drags_a_centre_and_the_ripples_follow(self):
        self.page.keys(";" * 10)
        start = (195, 310)
        touches(self.page, "touchStart", [(0, start)])
        for i in range(1, 6):
            touches(self.page, "touchMove", [(0, (195 - 20 * i, 310 - 16 * i))])
        touches(self.page, "touchEnd", [])
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (28 / 256, 208 / 256, 0.5, 0.5))
        self.assert_field()
        self.assert_healthy()

    def test_two_fingers_drag_both_centres_and_a_tap_away_does_nothing(self):
        self.page.keys(";" * 10)
        a, b = (195, 310), (195, 310)
        touches(self.page, "touchStart", [(0, a)])
        touches(self.page, "touchStart", [(0, a), (1, b)])
        for i in range(1, 6):
            touches(self.page, "touchMove", [(0, (195 - 20 * i, 310 - 16 * i)), (1, (195 + 20 * i, 310 + 16 * i))])
        touches(self.page, "touchEnd", [])
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (28 / 256, 208 / 256, 228 / 256, 48 / 256))
        self.assert_field()
        before = self.page.state()
        for x, y in ((195, 310), (300, 600), (30, 800), (20, 60)):  # off both centres, on the mesh, the key list
            tap(self.page, x, y)
            touches(self.page, "touchStart", [(0, (x, y))])
            touches(self.page, "touchMove", [(0, (x + 30, y + 30))])
            touches(self.page, "touchEnd", [])
        self.page.frames()
        after = self.page.state()
        for name in STATE:
            if name not in ("phase", "rot1", "rot2"):
                self.assertEqual(after[name], before[name], name)
        self.assert_healthy()

    def test_each_control_does_what_its_key_does(self):
        self.check_controls(lambda x, y: tap(self.page, x, y), self.preview)

    def test_the_open_panel_leaves_the_mesh_in_view(self):
        def mesh():
            """Where the mesh shows below the preview, by its pixels."""
            px = self.page.pixels().load()
            button = self.page.box("controls-button")
            return [(x, y) for y in range(self.preview[3] + 1, 844, 2) for x in range(0, 390, 2)
                    if not inside(button, x, y) and not is_background(px[3 * x + 1, 3 * y + 1])]
        self.open_panel(lambda x, y: tap(self.page, x, y))
        panel = self.page.box("controls-panel")
        # At both ends of the tilt, where the mesh reaches furthest down.
        self.page.js("document.getElementById('controls-panel').hidden = true")
        for arrows, tilt in ((Key.ARROW_DOWN * 10, -40.0), (Key.ARROW_UP * 25, -90.0)):
            self.page.js("document.activeElement.blur()")
            ActionChains(self.page.driver).send_keys(arrows).perform()
            self.page.frames()
            self.assertEqual(self.page.state()["tilt"], tilt)
            shown = mesh()
            self.assertGreater(len(shown), 3000, "the mesh is in view")
            self.assertEqual([p for p in shown if inside(panel, *p)][:5], [], "the panel lies over the mesh")
        # Below the mesh, as wide as the screen, and tall enough to use.
        self.assertGreaterEqual(panel[3] - panel[1], 120)
        self.assertGreaterEqual(panel[2] - panel[0], 380)
        self.assert_healthy()


def preview_on_screen(test, img, button):
    """The box of the preview on a page that shows it alone (no mesh, no key
    list): the smallest box around what is not the background, the button's
    pixels left out. The whole field is in it: x from 0 at its left edge to 1
    at its right, y from 1 at its top to 0 at its bottom."""
    px = img.load()
    w, h = img.size
    xs, ys = [], []
    for y in range(h):
        for x in range(w):
            if not is_background(px[x, y]) and not inside(button, x, y):
                xs.append(x)
                ys.append(y)
    test.assertTrue(xs, "no preview")
    box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
    left, top, right, bottom = box
    for i in range(2, right - left - 2, 2):
        test.assertLess(px[left, top + i][0], 40, ("left edge", i))
        test.assertGreater(px[right - 1, top + i][0], 215, ("right edge", i))
        test.assertGreater(px[left + i, top][1], 215, ("top edge", i))
        test.assertLess(px[left + i, bottom - 1][1], 40, ("bottom edge", i))
    return box


class SmallScreens(ControlsPage):
    """Windows smaller than the preview needs: the square shrinks to fit and
    stays square, whole on screen, clear of the Controls button and the panel,
    and draggable where it shows."""

    def test_the_preview_fits_and_follows_the_pointer(self):
        self.page.keys("mh;;;;;;;;;;")
        # (size, the side the square keeps): a phone on its side, a narrow
        # window, a small square one.
        for (w, h), side in (((844, 390), 256), ((100, 600), 80), ((200, 200), 142)):
            with self.subTest("%dx%d" % (w, h)):
                self.page.resize(w, h)
                self.assertTrue(self.page.wait("document.getElementById('canvas').width == %d" % w))
                self.page.frames()
                button = self.page.box("controls-button")
                box = preview_on_screen(self, self.page.pixels(), button)
                left, top, right, bottom = box
                self.assertEqual((right - left, bottom - top), (side, side), box)
                self.assertTrue(0 < left and right < w and 0 < top and bottom < h, box)
                self.assertFalse(overlap(button, box), (button, box))
                # The centres at the middle; one dragged a quarter of the way in
                # from the top-left corner and back.
                middle = ((left + right) // 2, (top + bottom) // 2)
                quarter = (left + side // 4, top + side // 4)
                self.page.drag(middle, quarter)
                s = self.page.state()
                self.assertAlmostEqual(s["x1"], 0.25, delta=1.5 / side)
                self.assertAlmostEqual(s["y1"], 0.75, delta=1.5 / side)
                self.assertEqual((s["x2"], s["y2"]), (0.5, 0.5))
                self.page.drag(quarter, middle)
                s = self.page.state()
                self.assertAlmostEqual(s["x1"], 0.5, delta=1.5 / side)
                # The open panel keeps off the square.
                self.click_button()
                panel = self.page.box("controls-panel")
                self.assertFalse(overlap(panel, box), (panel, box))
                self.click_button()
        self.assert_field()
        self.assert_healthy()

    def click_button(self):
        b = self.page.box("controls-button")
        x, y = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
        self.page.click_at(x, y)
        self.page.frames(1)


class Address(Served):
    """The address's values as the browser decodes them, named as plain text."""

    def open(self, query):
        page = Page(self.url + query)
        self.addCleanup(page.close)
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames())
        self.assertTrue(page.wait("!document.getElementById('address').hidden", 5), "no line on the page")
        return page

    def test_decoded_named_and_the_first_of_a_repeated_option(self):
        page = self.open("?vertices=caf%C3%A9&grid=%2064&grid=256")
        line = page.js("return document.getElementById('address').textContent")
        self.assertIn('No vertex path "café" on this page', line)
        self.assertIn("grid is given 2 times in the address: the page takes the first, grid= 64.", line)
        self.assertEqual(page.state()["fieldsize"], 64)
        self.assertEqual(page.errors(), [])

    def test_markup_is_shown_as_it_is_and_never_made(self):
        page = self.open("?vertices=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E")
        line = page.js("return document.getElementById('address').textContent")
        self.assertIn('No vertex path "<img src=x onerror=alert..." on this page', line)
        self.assertEqual(page.js("return document.querySelectorAll('#address *').length"), 0)
        self.assertEqual(page.js("return document.images.length"), 0)
        self.assertEqual(page.state()["path"], 0)
        self.assertEqual(page.errors(), [])


AXE = os.path.join(SOURCE, "node_modules", "axe-core", "axe.min.js")


class Accessibility(ControlsPage):
    """axe-core's checks on the page with the Controls panel open: no violation."""

    def press(self, x, y):
        self.page.click_at(x, y)

    def test_no_violations_with_the_panel_open(self):
        self.assertTrue(os.path.exists(AXE), AXE + " is missing: tools/install-deps.sh --web installs it")
        self.open_panel(self.press)
        with open(AXE, encoding="utf-8") as f:
            self.page.js(f.read())
        self.assertRegex(self.page.js("return axe.version"), r"^4\.")
        violations = self.page.driver.execute_async_script("""
            var done = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ['violations']}).then(function (r) {
              done(r.violations.map(function (v) {
                return v.id + ' (' + v.impact + '): ' + v.nodes.map(function (n) { return n.target.join(' '); })
                  .join(', ');
              }));
            }, function (e) { done(['axe failed: ' + e]); });""")
        self.assertEqual(violations, [])
        # The demo in the page's main landmark, the panel a region named for its button.
        self.assertIn("main", {role for role, _ in self.named()})
        self.assertIn(("region", "Controls"), self.named())
        self.assert_healthy()


class PhoneAccessibility(Accessibility):
    size = (390, 844)
    phone = 3

    def press(self, x, y):
        tap(self.page, x, y)


class Grid(PageTest):
    query = "?grid=256"

    def test_a_256_field_against_the_model(self):
        self.assertEqual(self.page.state()["fieldsize"], 256)
        self.page.keys("]]]}}}.....")
        self.assert_field()
        self.assertTrue(self.page.js("return document.getElementById('address').hidden"))
        # The whole field in the same 256-pixel square.
        px = self.page.pixels().load()
        for i in range(0, 200, 4):
            self.assertLess(px[272, 52 + i][0], 40)
            self.assertGreater(px[527, 52 + i][0], 215)
        self.assertTrue(is_background(px[271, 150]) and is_background(px[528, 150]))
        self.assertGreater(sum(1 for x in range(350, 450) if min(px[x, 595]) >= 200), 90, "the mesh is drawn")
        self.page.keys("w")  # the line index buffer of this field
        px = self.page.pixels().load()
        self.assertGreater(sum(1 for x in range(300, 500) for y in range(450, 600) if is_background(px[x, y])), 100)
        self.assert_healthy()


class BadGrid(PageTest):
    def setUp(self):
        pass  # a page for each value

    def test_bad_values_say_the_range_and_draw_the_default(self):
        for value in ("15", "4096", "abc", "", "12.5"):
            with self.subTest(value):
                page = Page(self.url + "?grid=" + value)
                self.addCleanup(page.close)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.frames())
                self.assertTrue(page.wait("!document.getElementById('address').hidden", 5))
                text = page.js("return document.getElementById('address').textContent")
                for words in ("grid=" + value, "from 16 to 2048", "default 128 by 128"):
                    self.assertIn(words, text)
                self.assertEqual(page.state()["fieldsize"], 128)
                self.assertEqual([e["message"] for e in page.log() if e["level"] == "SEVERE"], [])


LOSE = "var g = document.getElementById('canvas').getContext('webgl2');" \
       "window.ondalixLose = g.getExtension('WEBGL_lose_context'); ondalixLose.%s();"


class LostContext(PageTest):
    def test_lost_and_restored_goes_on_with_the_same_state(self):
        self.page.keys("rw]]]" + "." * 20)
        ActionChains(self.page.driver).send_keys(Key.ARROW_UP * 5).perform()
        self.page.drag((400, 180), (300, 100))
        before = self.page.state()
        self.page.js(LOSE % "loseContext")
        self.assertTrue(self.page.wait("!document.getElementById('lost').hidden", 10))
        self.assertIn("WebGL context was lost", self.page.js("return document.getElementById('lost').textContent"))
        self.assertTrue(self.page.frames(), "the demo goes on while the context is away")
        self.page.js("ondalixLose.restoreContext();")
        self.assertTrue(self.page.wait("!window.ondalixContextLost", 10), "never restored")
        self.assertTrue(self.page.wait("document.getElementById('lost').hidden", 5))
        self.assertTrue(self.page.frames())
        after = self.page.state()
        for name in STATE:
            if name not in ("phase", "rot1", "rot2"):
                self.assertEqual(after[name], before[name], name)
        self.assertGreater(after["rot1"], before["rot1"])
        # Drawing again, from objects made anew: the rings, the field, the
        # preview, the wireframe, the key list.
        px = self.page.pixels().load()
        blue_rings = sum(px[x, y][2] for y in range(52, 308, 4) for x in range(272, 528, 4))
        self.page.keys("r")
        px = self.page.pixels().load()
        blue = sum(px[x, y][2] for y in range(52, 308, 4) for x in range(272, 528, 4))
        self.assertGreater(blue_rings, blue + 50 * 255)
        self.assert_field()
        self.assertGreater(sum(1 for y in range(0, 150) for x in range(0, 260) if is_help_green(px[x, y])), 500)
        for x, y in ((273, 100), (526, 100), (400, 54)):
            self.assertFalse(is_background(px[x, y]), (x, y))
        for x, y in ((270, 100), (529, 100), (400, 50)):
            self.assertTrue(is_background(px[x, y]), (x, y))
        self.assertGreater(sum(1 for x in range(300, 500) for y in range(450, 600) if is_background(px[x, y])), 1000)
        self.assertEqual(self.page.js("return window.ondalixContextLosses"), 1)
        self.assertEqual(self.page.errors(), [])
        self.assertEqual(self.page.js("return Module._ondalix_gl_error()"), 0, "GL error")


class VertexPathsOnARestoredGrid(VertexPaths):
    """The paths on a field of another size, once the context was lost and given back."""
    query = "?grid=96"

    def setUp(self):
        super().setUp()
        self.page.js(LOSE % "loseContext")
        self.assertTrue(self.page.wait("window.ondalixContextLost", 10), "never lost")
        self.page.js("ondalixLose.restoreContext();")
        self.assertTrue(self.page.wait("!window.ondalixContextLost", 10), "never restored")
        self.assertTrue(self.page.frames())
        self.assertEqual(self.page.state()["fieldsize"], 96)


HIDE_BOX_UNIFORM = """
(function () {
  var active = WebGL2RenderingContext.prototype.getActiveUniform;
  WebGL2RenderingContext.prototype.getActiveUniform = function (program, i) {
    var u = active.call(this, program, i);
    return u && u.name === 'box' ? {name: 'box_hidden', size: u.size, type: u.type} : u;
  };
})();
"""


class MissingUniform(PageTest):
    before = HIDE_BOX_UNIFORM

    def test_reported_once(self):
        self.page.frames(20)
        lines = [e["message"] for e in self.page.log() if "No such uniform named box" in e["message"]]
        self.assertEqual(len(lines), 1, lines[:3])


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
