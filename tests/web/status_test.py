#!/usr/bin/python3
"""The status line: shown with the passes' times, the time between frames,
without timer queries, and a disjoint time's results dropped."""
import math

import harness
from harness import PROBE, STATUS_BOX, PageTest, assert_status_drawn, green_in, status_figures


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


if __name__ == "__main__":
    harness.main()
