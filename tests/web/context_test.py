#!/usr/bin/python3
"""A lost WebGL context given back: the same state, objects made anew, and the
paths on a restored field of another size."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys as Key

import harness
import paths_test
from harness import LOSE, STATE, PageTest, is_background, is_help_green


class LostContext(PageTest):
    def test_lost_and_restored_goes_on_with_the_same_state(self):
        self.page.keys("rw]]]" + "." * 20)
        ActionChains(self.page.driver).send_keys(Key.ARROW_UP * 5).perform()
        self.page.drag((400, 180), (300, 100))
        before = self.page.state()
        self.page.js(LOSE % "loseContext")
        self.assertTrue(self.page.wait("!document.getElementById('lost').hidden", 10))
        self.assertIn("WebGL context was lost", self.page.js("return document.getElementById('lost').textContent"))
        self.assertTrue(self.page.frames(), "the demo goes on while the context is away")
        self.page.js("ondalixLose.restoreContext();")
        self.assertTrue(self.page.wait("!window.ondalixContextLost", 10), "never restored")
        self.assertTrue(self.page.wait("document.getElementById('lost').hidden", 5))
        self.assertTrue(self.page.frames())
        after = self.page.state()
        for name in STATE:
            if name not in ("phase", "rot1", "rot2"):
                self.assertEqual(after[name], before[name], name)
        self.assertGreater(after["rot1"], before["rot1"])
        # Drawing again, from objects made anew: the rings, the field, the
        # preview, the wireframe, the key list.
        px = self.page.pixels().load()
        blue_rings = sum(px[x, y][2] for y in range(52, 308, 4) for x in range(272, 528, 4))
        self.page.keys("r")
        px = self.page.pixels().load()
        blue = sum(px[x, y][2] for y in range(52, 308, 4) for x in range(272, 528, 4))
        self.assertGreater(blue_rings, blue + 50 * 255)
        self.assert_field()
        self.assertGreater(sum(1 for y in range(0, 150) for x in range(0, 260) if is_help_green(px[x, y])), 500)
        for x, y in ((273, 100), (526, 100), (400, 54)):
            self.assertFalse(is_background(px[x, y]), (x, y))
        for x, y in ((270, 100), (529, 100), (400, 50)):
            self.assertTrue(is_background(px[x, y]), (x, y))
        self.assertGreater(sum(1 for x in range(300, 500) for y in range(450, 600) if is_background(px[x, y])), 1000)
        self.assertEqual(self.page.js("return window.ondalixContextLosses"), 1)
        self.assertEqual(self.page.errors(), [])
        self.assertEqual(self.page.js("return Module._ondalix_gl_error()"), 0, "GL error")


class VertexPathsOnARestoredGrid(paths_test.VertexPaths):
    """The paths on a field of another size, once the context was lost and given back."""
    query = "?grid=96"

    def setUp(self):
        super().setUp()
        self.page.js(LOSE % "loseContext")
        self.assertTrue(self.page.wait("window.ondalixContextLost", 10), "never lost")
        self.page.js("ondalixLose.restoreContext();")
        self.assertTrue(self.page.wait("!window.ondalixContextLost", 10), "never restored")
        self.assertTrue(self.page.frames())
        self.assertEqual(self.page.state()["fieldsize"], 96)


if __name__ == "__main__":
    harness.main()
