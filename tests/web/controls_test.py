#!/usr/bin/python3
"""The on-screen controls: folded at the start, each doing what its key does,
full screen as F asks it, a focused slider's own keys."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys as Key

import harness
from harness import KEY_LIST_BOTTOM, ControlsPage, help_right, is_background, overlap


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


# The control at a box's centre is the one a person reaches there: in full
# screen only the full-screen element and what it holds are drawn and hit.
HIT = """var r = arguments[0].getBoundingClientRect();
return arguments[0].contains(document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));"""


def reachable(page, element_id):
    return page.js(HIT.replace("arguments[0]", "document.getElementById('%s')" % element_id))


class FullScreenByKeys(ControlsPage):
    """Full screen switched by Space on its control: the focus stays there, Tab
    goes on to the next controls, and every control is still drawn and pressed."""

    def test_space_on_the_switch_keeps_the_controls(self):
        self.open_panel(self.page.click_at)
        self.focus_with_tab("Full screen")
        ActionChains(self.page.driver).send_keys(" ").perform()
        self.assertTrue(self.page.wait("document.fullscreenElement !== null", 10))
        self.page.frames()
        self.assertEqual(self.page.state()["fullscreen"], 1)
        self.assertEqual(self.page.js("return document.activeElement.id"), "control-f")
        for element_id in ("controls-button", "controls-panel", "control-f"):
            self.assertTrue(reachable(self.page, element_id), element_id + " out of reach in full screen")
        # Tab, from the switch, reaches the next control, and Space presses it.
        self.focus_with_tab("Wireframe")
        ActionChains(self.page.driver).send_keys(" ").perform()
        self.page.frames(1)
        self.assertEqual(self.page.state()["wireframe"], 1.0)
        self.focus_with_tab("Full screen")
        ActionChains(self.page.driver).send_keys(" ").perform()
        self.assertTrue(self.page.wait("document.fullscreenElement === null", 10))
        self.page.frames()
        self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assertEqual(self.page.js("return document.activeElement.id"), "control-f")
        self.assert_healthy()


class FullScreenOnAPhone(ControlsPage):
    """On a phone, taps alone: into full screen from the panel, the panel folded
    and opened again there, and out of full screen by its switch."""
    size = (390, 844)
    phone = 3

    def tap(self, x, y):
        harness.tap(self.page, x, y)

    def tap_on(self, element_id):
        b = self.page.box(element_id)
        self.tap((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)

    def test_taps_bring_the_panel_back_in_full_screen(self):
        self.open_panel(self.tap)
        self.tap_on("control-f")
        self.assertTrue(self.page.wait("document.fullscreenElement !== null", 10))
        self.page.frames()
        self.assertTrue(reachable(self.page, "controls-button"), "the Controls button is gone in full screen")
        self.tap_on("controls-button")
        self.assertTrue(self.page.wait("document.getElementById('controls-panel').hidden", 5), "the panel stays")
        self.tap_on("controls-button")
        self.assertTrue(self.page.wait("!document.getElementById('controls-panel').hidden", 5), "no panel again")
        self.control("Full screen")
        self.assertTrue(reachable(self.page, "control-f"), "the switch is out of reach")
        self.tap_on("control-f")
        self.assertTrue(self.page.wait("document.fullscreenElement === null", 10))
        self.page.frames()
        self.assertEqual(self.page.state()["fullscreen"], 0)
        self.assert_healthy()


if __name__ == "__main__":
    harness.main()
