#!/usr/bin/python3
"""The Controls panel against the state: what it shows from the first frame
and after every change however made (the address, a key, the panel, a restore),
on both renderers; and the panel open to a usable height on any screen from
200 x 200 up.

    panel_state_test.py BUILD_WEB_DIR [TestCase ...]
"""

import harness
from harness import LOSE, Page, Served

WEBGPU = harness.browser.WEBGPU_ARGS

# The panel's toggles by the state's names, and its sliders in the panel's order.
PANEL_TOGGLES = {"w": "wireframe", "m": "showmesh", "f": "fullscreen", "r": "rings", "h": "help", "t": "status"}
PANEL_SLIDERS = ["tilt", "ripple_freq", "ripple_scale", "logo_scale", "twirl_angle"]
PANEL = """
var toggles = {};
'wmfrht'.split('').forEach(function (k) { toggles[k] = document.getElementById('control-' + k).checked; });
var sliders = [];
for (var i = 0; i < 5; ++i)
  sliders.push(Number(document.getElementById('control-slider-' + i).value));
return [toggles, sliders, Number(document.getElementById('control-path').value)];
"""


def started(page):
    return page.wait("window.ondalixReady && Module._ondalix_probe") and page.frames(1)


class PanelFollowsTheState(Served):
    def assert_panel_shows_the_state(self, page, when):
        toggles, sliders, path = page.js(PANEL)
        state = page.state()
        for key, name in PANEL_TOGGLES.items():
            self.assertEqual(toggles[key], state[name] == 1, (when, name))
        for name, value in zip(PANEL_SLIDERS, sliders):
            self.assertAlmostEqual(value, state[name], places=4, msg=(when, name))
        self.assertEqual(path, state["path"], when)

    def test_from_the_first_frame_and_after_each_change(self):
        # (address, how the objects are lost and made again)
        cases = [("?vertices=cpu", LOSE % "loseContext" + "setTimeout(function () { ondalixLose.restoreContext(); }, 300);",
                  "!window.ondalixContextLost && window.ondalixContextLosses === 1"),
                 ("?api=webgpu&vertices=compute", "Module.webgpuDevice().destroy();",
                  "window.ondalixDeviceLosses === 1 && !window.ondalixDeviceLost")]
        page = Page("about:blank", args=WEBGPU)
        self.addCleanup(page.close)
        for query, lose, restored in cases:
            with self.subTest(query):
                page.visit(self.url + query)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe && Module._ondalix_probe()"))
                self.assertTrue(page.wait("document.getElementById('control-path')") and page.frames(1))
                # From the start: the address's path, its status line shown.
                self.assert_panel_shows_the_state(page, "start")
                self.assertEqual(page.state()["status"], 1)
                page.keys("wv]]..")
                self.assert_panel_shows_the_state(page, "keys")
                page.js("var s = document.getElementById('control-path'); s.value = '3';"
                        "s.dispatchEvent(new Event('change'));")
                page.frames(1)
                self.assertEqual(page.state()["path"], 3)
                self.assert_panel_shows_the_state(page, "panel")
                page.js(lose)
                self.assertTrue(page.wait(restored, 20), "never made again")
                self.assertTrue(page.frames(1))
                self.assert_panel_shows_the_state(page, "restore")
                self.assertEqual(page.errors(), [])


class PanelOnSmallScreens(Served):
    """The open panel on small screens: a usable height inside the screen,
    scrolling inside, clear of its button."""

    def test_opens_to_a_usable_height(self):
        page = Page(self.url, 800, 600)
        self.addCleanup(page.close)
        self.assertTrue(started(page), "the page never started")
        page.js("document.getElementById('controls-button').click()")
        for w, h in ((200, 200), (200, 320), (320, 200), (260, 240), (390, 844), (844, 390), (800, 600)):
            with self.subTest("%dx%d" % (w, h)):
                page.resize(w, h)
                self.assertTrue(page.wait("document.getElementById('canvas').width == %d" % w))
                page.frames(1)
                panel, button = page.box("controls-panel"), page.box("controls-button")
                content = page.js("return document.getElementById('controls-panel').scrollHeight")
                self.assertGreaterEqual(panel[3] - panel[1], min(content, 120), (panel, content))
                self.assertTrue(0 <= panel[0] and panel[2] <= w and 0 <= panel[1], panel)
                self.assertLessEqual(panel[3], button[1], (panel, button))
                # The last control is reached by scrolling inside the panel.
                last = page.js("""
                    var p = document.getElementById('controls-panel'), c = p.querySelectorAll('input');
                    c = c[c.length - 1];
                    c.scrollIntoView({block: 'nearest'});
                    var r = c.getBoundingClientRect(), b = p.getBoundingClientRect();
                    return r.top >= b.top - 1 && r.bottom <= b.bottom + 1;""")
                self.assertTrue(last, "the last control cannot be scrolled into view")
        self.assertEqual(page.errors(), [])


if __name__ == "__main__":
    harness.main()
