#!/usr/bin/python3
"""The vertex paths: key V through each, every one making readback's field and
frame, on the float and the 8-bit target, and the console clean on each."""
import harness
from harness import (PAGE_PATHS, PROBE, STATUS_BOX, WITHOUT_FLOAT_TARGETS, Page, PageTest, Served, green_in,
                     pixels_over)
from model import model_texel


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


class CleanConsole(Served):
    """From the start on each path, and after V has been through every path, the
    console holds the page's own lines and nothing from the browser."""

    def test_on_every_path_from_the_start_and_after_v(self):
        def others(page):
            return ["%s %s: %s" % (e["level"], e.get("source"), e["message"]) for e in page.log()
                    if e["level"] != "INFO" or e.get("source") != "console-api"]

        # One browser for every case, on a small canvas: the console is the
        # point, not the size. The address's `target`, which the page does not
        # read, takes the float targets away.
        page = Page("about:blank", 400, 300,
                    before="if (/[?&]target=8-bit/.test(location.search))" + WITHOUT_FLOAT_TARGETS)
        self.addCleanup(page.close)
        for target in ("float", "8-bit"):
            for name, number in PAGE_PATHS:
                with self.subTest(name, target=target):
                    page.visit(self.url + "?vertices=" + name + "&target=" + target)
                    self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                    self.assertTrue(page.frames(10))
                    state = page.state()
                    self.assertEqual((state["path"], state["float_target"]), (number, 1 if target == "float" else 0))
                    self.assertEqual(others(page), [], "from the start")
                    for _ in PAGE_PATHS:
                        page.keys("v")  # and its three frames
                    page.frames(5)
                    self.assertEqual(page.state()["path"], number)
                    self.assertEqual(others(page), [], "after V")
                    self.assertEqual(page.js("return Module._ondalix_gl_error()"), 0)


if __name__ == "__main__":
    harness.main()
