#!/usr/bin/python3
"""The frame's pixels: the default frame at 800 by 600, and the canvas following the window."""
import harness
from harness import PageTest, from_background, inside, is_background, is_help_green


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
        # The help: fifteen lines in green at the top left, from column 10 and
        # baselines 10 to 192 pixels below the top, V, T, D and G the last four.
        green = [(x, y) for y in range(0, 212) for x in range(0, 260) if is_help_green(px[x, y])]
        self.assertGreater(len(green), 500)
        self.assertGreaterEqual(min(x for x, _ in green), 10)
        self.assertLessEqual(min(x for x, _ in green), 12)
        self.assertLessEqual(min(y for _, y in green), 3)
        self.assertTrue(190 <= max(y for _, y in green) <= 198, max(y for _, y in green))
        rows = {y for _, y in green}
        for n in range(15):
            baseline = 10 + 13 * n
            self.assertTrue(any(baseline - 8 <= y <= baseline for y in rows), "line %d" % (n + 1))
        # " V cycles vertex paths", " T toggles status line", " D toggles data
        # path" and " G toggles times graph": 22, 22, 20 and 22 cells.
        for n, cells in ((11, 22), (12, 22), (13, 20), (14, 22)):
            band = [x for x, y in green if 10 + 13 * n - 10 <= y <= 10 + 13 * n + 2]
            self.assertTrue(10 + 8 <= min(band) < 10 + 16, "line %d starts at %d" % (n + 1, min(band)))
            self.assertTrue(10 + 8 * (cells - 1) <= max(band) < 10 + 8 * cells, "line %d ends at %d" % (n + 1, max(band)))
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


if __name__ == "__main__":
    harness.main()
