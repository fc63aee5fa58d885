#!/usr/bin/python3
"""Where the frame's parts go on other screens: a phone in portrait, small
windows, a viewport beyond the drawing buffer's limit."""
import math

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys as Key

import harness
from harness import (KEY_LIST_BOTTOM, STATE, ControlsPage, PageTest, help_right, inside, is_background, is_help_green,
                     overlap, tap, touches)


class Phone(ControlsPage):
    size = (390, 844)
    phone = 3
    # By the window's rules this square would lie over the key list: on a
    # portrait screen it sits below it, and the mesh below the square.
    preview = (67, 208, 323, 464)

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
        for x, y in ((left - 2, 336), (right + 1, 336), (195, top - 2), (195, bottom + 2)):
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
        start = (195, 336)
        touches(self.page, "touchStart", [(0, start)])
        for i in range(1, 6):
            touches(self.page, "touchMove", [(0, (195 - 20 * i, 336 - 16 * i))])
        touches(self.page, "touchEnd", [])
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (28 / 256, 208 / 256, 0.5, 0.5))
        self.assert_field()
        self.assert_healthy()

    def test_two_fingers_drag_both_centres_and_a_tap_away_does_nothing(self):
        self.page.keys(";" * 10)
        a, b = (195, 336), (195, 336)
        touches(self.page, "touchStart", [(0, a)])
        touches(self.page, "touchStart", [(0, a), (1, b)])
        for i in range(1, 6):
            touches(self.page, "touchMove", [(0, (195 - 20 * i, 336 - 16 * i)), (1, (195 + 20 * i, 336 + 16 * i))])
        touches(self.page, "touchEnd", [])
        self.page.frames()
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (28 / 256, 208 / 256, 228 / 256, 48 / 256))
        self.assert_field()
        before = self.page.state()
        for x, y in ((195, 336), (300, 600), (30, 800), (20, 60)):  # off both centres, on the mesh, the key list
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
                # The open panel keeps off the square where the screen leaves it
                # room (panel_state_test.py has the rest), and else lies over it.
                self.click_button()
                panel = self.page.box("controls-panel")
                self.assertEqual(overlap(panel, box), (w, h) == (200, 200), (panel, box))
                self.click_button()
        self.assert_field()
        self.assert_healthy()

    def click_button(self):
        b = self.page.box("controls-button")
        x, y = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
        self.page.click_at(x, y)
        self.page.frames(1)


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


if __name__ == "__main__":
    harness.main()
