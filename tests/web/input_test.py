#!/usr/bin/python3
"""Real keys, pointer and touch: the switches and tunables, a German layout,
drags of the centres, the wheel, and full screen as the browser grants it."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys as Key

import harness
from harness import STATE, PageTest, is_background, is_help_green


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


if __name__ == "__main__":
    harness.main()
