#!/usr/bin/python3
"""The bench's floor page (build-web/floor) on each renderer: after its first
frame it goes on drawing the same frame, the mesh among it, from the field it
made once.

    floor_test.py BUILD_WEB_DIR/floor [TestCase ...]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Page, Served, pixels_over  # noqa: E402

# The frames the page has drawn: the floor page has no probe to count them by.
COUNT_FRAMES = """
(function () {
  var raf = window.requestAnimationFrame.bind(window);
  window.ondalixFrames = 0;
  window.requestAnimationFrame = function (f) {
    return raf(function (t) { window.ondalixFrames++; f(t); });
  };
})();
"""


class Floor(Served):
    def test_the_same_frame_drawn_on_from_the_field_made_once(self):
        for api in ("webgl2", "webgpu"):
            with self.subTest(api):
                page = Page(self.url + "?api=" + api, before=COUNT_FRAMES, args=harness.browser.WEBGPU_ARGS)
                self.addCleanup(page.close)
                self.assertTrue(page.wait("window.ondalixFrames > 10", 120), "no frames drawn")
                first = page.pixels()
                drawn = page.js("return window.ondalixFrames")
                time.sleep(2)
                self.assertTrue(page.wait("window.ondalixFrames > %d" % (drawn + 10), 120), "the frames stopped")
                self.assertEqual(pixels_over(first, page.pixels(), 0), 0.0, "the frame moved")
                px = first.load()
                self.assertGreater(sum(1 for x in range(350, 450) if min(px[x, 595]) >= 200), 90, "the mesh is drawn")
                self.assertEqual(page.errors(), [])
                self.assertIn("WebGPU: " if api == "webgpu" else "WebGL 2",
                              " ".join(e["message"] for e in page.log()))


if __name__ == "__main__":
    harness.main()
