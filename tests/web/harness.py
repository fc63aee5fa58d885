"""The page's tests' harness: the page served on 127.0.0.1 and driven in
headless Chromium by real key and pointer events, read by the tests' page's
probe, by the canvas's pixels and by the console; each test file runs as

    <subject>_test.py BUILD_WEB_DIR [TestCase ...]
"""
import base64
import io
import math
import os
import sys
import threading
import time
import unittest

from PIL import Image, ImageChops
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys as Key

import model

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


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def from_background(p):
    return math.sqrt((p[0] / 255 - 0.3) ** 2 + (p[1] / 255 - 0.4) ** 2 + (p[2] / 255 - 0.5) ** 2)


def is_background(p):
    return abs(p[0] - 77) <= 2 and abs(p[1] - 102) <= 2 and abs(p[2] - 128) <= 2


def is_help_green(p):
    return p[0] < 80 and p[1] > 220 and p[2] < 80


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def pixels_over(a, b, tolerance=8):
    """The share of pixels where a channel of `b` differs from `a`'s by more than `tolerance`."""
    # In PIL's own loops: a phone's screenshots are millions of pixels.
    channels = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).split()
    worst = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    return sum(worst.histogram()[tolerance + 1:]) / (a.size[0] * a.size[1])


def green_in(img, box):
    px = img.load()
    return sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2]) if is_help_green(px[x, y]))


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

    def visit(self, url):
        """Another address in the same browser, its console read from its start."""
        self.log()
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
        worst = model.worst_differences(field, state, eight_bit)
        self.assertLess(worst[0], xy_tol, "x")
        self.assertLess(worst[1], xy_tol, "y")
        self.assertLess(worst[2], z_tol, "z")
        self.assertEqual(worst[3], 0.0, "w")
        return field, state


# The vertex paths in the order key V cycles through the page's, by their
# numbers in the core; and the status line's box at the bottom left.
PAGE_PATHS = [("cpu", 1), ("vertex-fetch", 3), ("feedback", 4), ("readback", 0)]


STATUS_BOX = (0, 575, 600, 600)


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


def shown_message(page, seconds=20):
    """The words the page puts where the canvas was, once it does; None if it never does."""
    if not page.wait("!document.getElementById('message').hidden", seconds):
        return None
    return page.js("return document.getElementById('message').textContent")


LOSE = "var g = document.getElementById('canvas').getContext('webgl2');" \
       "window.ondalixLose = g.getExtension('WEBGL_lose_context'); ondalixLose.%s();"


def touches(page, kind, points):
    page.cdp("Input.dispatchTouchEvent", type=kind,
             touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])


def tap(page, x, y):
    touches(page, "touchStart", [(0, (x, y))])
    touches(page, "touchEnd", [])


KEY_LIST_BOTTOM = 13 * 15 + 3


def help_right():
    return 10 + 8 * len(" up and down arrow for tilt")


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


def main():
    """Runs the calling file's cases named on the command line, on the page in BUILD_WEB_DIR."""
    global BUILD
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
