#!/usr/bin/python3
"""The field read back inside the page against the model: by default, after keys,
on the 8-bit target, at other sizes, and a minute of rings."""
import time

import harness
from harness import WITHOUT_FLOAT_TARGETS, PageTest, is_background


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


if __name__ == "__main__":
    harness.main()
