#!/usr/bin/python3
"""The address's options as a hostile user writes them: the whole address read
however long, names and values taken in any case with white space around, and
an echoed value that cannot turn the page's sentence around it.

    address_values_test.py BUILD_WEB_DIR [TestCase ...]
"""

import harness
from harness import Page, Served

WEBGPU = harness.browser.WEBGPU_ARGS


class AddressValues(Served):
    def test_each_address_in_one_browser(self):
        # (address, the API drawing, the field's side, the line at the bottom or None)
        cases = [("?pad=" + "x" * 2035 + "&grid=64&api=webgpu", "WebGPU", 64, None),
                 ("?pad=" + "x" * 3000 + "&grid=64&api=webgpu", "WebGPU", 64, None),
                 ("?api=WEBGPU", "WebGPU", 128, None),
                 ("?api=%20webgpu&GRID=+96", "WebGPU", 96, None),
                 ("?Vertices=CPU", "WebGL 2", 128, None),
                 ("?vertices=%E2%80%AEcompute", "WebGL 2", 128,
                  'No vertex path "\ufffdcompute" on this page, which has readback, cpu, vertex-fetch, feedback; '
                  "drawing readback.")]
        page = Page("about:blank", args=WEBGPU)
        self.addCleanup(page.close)
        for query, api, side, line in cases:
            with self.subTest(query[:40]):
                page.visit(self.url + query)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.frames(1))
                s = page.state()
                self.assertEqual((s["api"], s["fieldsize"]), (api, side))
                shown = page.js("var p = document.getElementById('address'); return p.hidden ? null : p.textContent;")
                self.assertEqual(shown, line)
                if query == "?Vertices=CPU":
                    self.assertEqual((s["path"], s["status"]), (1, 1))
                self.assertEqual(page.errors(), [])


if __name__ == "__main__":
    harness.main()
