#!/usr/bin/python3
"""The status line: shown with the passes' times, the time between frames,
without timer queries, a disjoint time's results dropped, and on a phone."""
import math

import harness
from harness import (PROBE, STATUS_BOX, Page, PageTest, Served, assert_status_drawn, green_in, is_help_green,
                     status_figures)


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


# The page's background, wherever a renderer clears to it, cleared white
# instead: the worst a mesh can put under the status line. The field's targets
# clear to other colours.
WHITE_BACKGROUND = """
(function () {
  function background(r, g, b, a) {
    return Math.abs(r - 0.3) < 1e-3 && Math.abs(g - 0.4) < 1e-3 && Math.abs(b - 0.5) < 1e-3 && a === 1;
  }
  var clearColor = WebGL2RenderingContext.prototype.clearColor;
  WebGL2RenderingContext.prototype.clearColor = function (r, g, b, a) {
    return background(r, g, b, a) ? clearColor.call(this, 1, 1, 1, 1) : clearColor.call(this, r, g, b, a);
  };
  if (!window.GPUCommandEncoder)
    return;
  var begin = GPUCommandEncoder.prototype.beginRenderPass;
  GPUCommandEncoder.prototype.beginRenderPass = function (d) {
    (d.colorAttachments || []).forEach(function (c) {
      if (c && c.loadOp === 'clear' && c.clearValue && background.apply(null, c.clearValue))
        c.clearValue = [1, 1, 1, 1];
    });
    return begin.call(this, d);
  };
})();
"""


def luminance(p):
    """WCAG's relative luminance of an 8-bit sRGB pixel."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2])


class StatusLineOnAPhone(Served):
    """On a phone's 390 x 844 the status line is rows that keep left of the
    Controls button, drawn on a box that keeps its green readable over white,
    alike on both renderers (one browser, at density 1: the size is the point)."""
    size = (390, 844)

    def shown(self, page):
        """The picture with the probe's rows and box, the same before and after it."""
        for _ in range(5):
            before = page.state()
            img = page.pixels()
            after = page.state()
            keys = ("status_rows", "status_box_x", "status_box_y", "status_box_w", "status_box_h")
            if all(before[k] == after[k] for k in keys):
                return img, after
            page.frames(1)
        self.fail("the status line's box never held still for a picture")

    def test_rows_left_of_the_button_on_a_box_readable_over_white(self):
        w, h = self.size
        page = Page("about:blank", w, h, before=WHITE_BACKGROUND, phone=1, args=harness.browser.WEBGPU_ARGS)
        self.addCleanup(page.close)
        box_colours = {}
        for api in ("webgl2", "webgpu"):
            with self.subTest(api):
                page.visit(self.url + "?api=%s&vertices=readback" % api)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.wait(PROBE + ".timed_frames >= 3", 60), "no pass was timed")
                img, v = self.shown(page)
                self.assertEqual(v["api"], harness.API_NAMES[api])
                self.assertTrue(v["status_text"].startswith(v["api"] + " readback: field "), v["status_text"])
                px = img.load()
                self.assertEqual(img.size, (w, h))
                # The plan's box, from the top-left corner.
                left, right = v["status_box_x"], v["status_box_x"] + v["status_box_w"]
                top, bottom = h - (v["status_box_y"] + v["status_box_h"]), h - v["status_box_y"]
                # Every green pixel below the key list is the status line's:
                # left of the button, in rows inside their box.
                button = page.box("controls-button")
                green = [(x, y) for y in range(h // 2, h) for x in range(w) if is_help_green(px[x, y])]
                self.assertGreater(len(green), 300)
                self.assertLess(max(x for x, _ in green), button[0], ("under the button", button))
                rows = int(v["status_rows"])
                self.assertGreaterEqual(rows, 2, v["status_text"])
                self.assertEqual(bottom - top, 13 * rows + 6)
                self.assertGreaterEqual(min(x for x, _ in green), left)
                self.assertLess(max(x for x, _ in green), right)
                self.assertGreaterEqual(min(y for _, y in green), top)
                self.assertLess(max(y for _, y in green), bottom)
                # Each row drawn, from the box's top down.
                for r in range(rows):
                    band = range(top + 3 + 13 * r, top + 3 + 13 * (r + 1))
                    self.assertTrue(any(top <= y < bottom and y in band for _, y in green), ("row", r))
                # The box where the plan puts it, on white.
                for x, y in ((left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1)):
                    self.assertLess(max(px[x, y]), 200, ("the box's corner", x, y, px[x, y]))
                for x, y in ((left - 2, (top + bottom) // 2), (right + 1, (top + bottom) // 2),
                             ((left + right) // 2, top - 2), ((left + right) // 2, bottom + 1)):
                    self.assertEqual(px[x, y], (255, 255, 255), ("beside the box", x, y))
                # The green against the brightest of the box that is not text
                # nor beside it: at least WCAG's 4.5 to 1 for small text.
                near = {(x + dx, y + dy) for x, y in green for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
                backing = [px[x, y] for y in range(top, bottom) for x in range(left, right) if (x, y) not in near]
                brightest = max(luminance(p) for p in backing)
                dimmest = min(luminance(px[x, y]) for x, y in green)
                self.assertGreaterEqual((dimmest + 0.05) / (brightest + 0.05), 4.5, max(backing, key=luminance))
                box_colours[api] = px[left + 1, bottom - 2]
                self.assertEqual(page.errors(), [])
        gl, gpu = box_colours.get("webgl2"), box_colours.get("webgpu")
        if gl and gpu:
            self.assertLessEqual(max(abs(a - b) for a, b in zip(gl, gpu)), 3, box_colours)


if __name__ == "__main__":
    harness.main()
