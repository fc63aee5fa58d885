#!/usr/bin/python3
"""The keys the page takes and the keys it leaves: only the key table's (and
the arrows while the demo has the focus) are kept from the browser; a focused
choice of the Controls panel takes its own keys as the browser's select does;
Escape folds the open panel and gives the keys back to the demo.

    browser_keys_test.py BUILD_WEB_DIR [TestCase ...]
"""
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys as Key

import harness
from harness import PageTest

# Each keydown as it leaves the page: its key and whether the page kept it from
# the browser; then kept from the browser here, so that F5 reloads nothing.
RECORD_KEYS = """
window.ondalixKeys = [];
window.addEventListener('keydown', function (e) {
  window.ondalixKeys.push([e.key, e.defaultPrevented]);
  e.preventDefault();
});
"""

# (key as CDP sends it: key, code, Windows key code, modifiers), whether the page takes it.
BROWSER_KEYS = [
    (("F5", "F5", 116, 0), False),
    (("F12", "F12", 123, 0), False),
    (("Backspace", "Backspace", 8, 0), False),
    (("Shift", "ShiftLeft", 16, 8), False),
    (("Alt", "AltLeft", 18, 1), False),
    (("Control", "ControlLeft", 17, 2), False),
    (("Tab", "Tab", 9, 0), False),
    (("ArrowLeft", "ArrowLeft", 37, 0), False),
    (("PageDown", "PageDown", 34, 0), False),
    (("ArrowDown", "ArrowDown", 40, 1), False),  # Alt+Down
    (("ArrowUp", "ArrowUp", 38, 0), True),
    (("ArrowDown", "ArrowDown", 40, 0), True),
    (("w", "KeyW", 87, 0), True),
    (("]", "BracketRight", 221, 0), True),
    (("H", "KeyH", 72, 8), True),
]


class BrowserKeys(PageTest):
    def press(self, key, code, vk, modifiers):
        for kind in ("rawKeyDown", "keyUp"):
            self.page.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk,
                          nativeVirtualKeyCode=vk, modifiers=modifiers)

    def test_only_the_keys_the_page_uses_are_kept_from_the_browser(self):
        self.page.js(RECORD_KEYS)
        self.page.js("document.getElementById('canvas').focus()")
        for (key, code, vk, modifiers), taken in BROWSER_KEYS:
            with self.subTest(key, modifiers=modifiers):
                self.page.js("window.ondalixKeys = []")
                self.press(key, code, vk, modifiers)
                self.assertEqual(self.page.js("return window.ondalixKeys"), [[key, taken]])
        self.page.frames(1)
        self.assertEqual(self.page.state()["wireframe"], 1)
        self.assertEqual(self.page.errors(), [])


class ChoiceKeys(PageTest):
    def choose(self):
        return self.page.js("return document.getElementById('control-path').value")

    def test_a_focused_choice_takes_its_own_keys_and_escape_gives_them_back(self):
        self.page.js("document.getElementById('controls-button').click()")
        self.page.js("document.getElementById('control-path').focus()")
        tilt = self.page.state()["tilt"]
        # The options are readback, cpu, vertex-fetch and feedback, by their
        # numbers; a letter picks the option it begins, the demo's key or not.
        for keys, want in ((Key.ARROW_DOWN, "1"), (Key.ARROW_DOWN, "3"), (Key.ARROW_UP, "1"), ("f", "4"),
                           (Key.HOME, "0"), ("v", "3"), (Key.END, "4"), ("r", "0")):
            with self.subTest(keys):
                if keys.isalpha():
                    time.sleep(1.2)  # past the select's type-ahead, which would join the letters
                ActionChains(self.page.driver).send_keys(keys).perform()
                self.page.frames(1)
                self.assertEqual(self.choose(), want)
                s = self.page.state()
                self.assertEqual(s["path"], int(want), "the choice moves the path")
                self.assertEqual((s["tilt"], s["rings"], s["fullscreen"]), (tilt, 0, 0), "the demo takes no key")
        ActionChains(self.page.driver).key_down(Key.ALT).send_keys(Key.ARROW_DOWN).key_up(Key.ALT).perform()
        self.page.frames(1)
        self.assertEqual(self.page.state()["tilt"], tilt, "Alt+Down is the choice's")
        ActionChains(self.page.driver).send_keys(Key.ESCAPE).perform()  # closes the list Alt+Down opened, if any
        self.page.js("document.getElementById('control-path').focus()")
        ActionChains(self.page.driver).send_keys(Key.ESCAPE).perform()
        self.assertTrue(self.page.wait("document.getElementById('controls-panel').hidden", 5), "still open")
        self.assertEqual(self.page.js("return document.activeElement.id"), "canvas")
        self.assertEqual(self.page.js("return document.getElementById('controls-button')"
                                      ".getAttribute('aria-expanded')"), "false")
        ActionChains(self.page.driver).send_keys(Key.ARROW_DOWN + "r").perform()
        self.page.frames(1)
        s = self.page.state()
        self.assertEqual((s["tilt"], s["rings"]), (tilt + 2, 1), "the demo has the keys again")
        self.assertEqual(self.page.errors(), [])


if __name__ == "__main__":
    harness.main()
