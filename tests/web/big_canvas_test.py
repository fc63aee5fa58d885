#!/usr/bin/python3
"""A canvas wider than the WebGPU device allows: the drawing buffer held to the
device's maxTextureDimension2D with the canvas's aspect, as the browser holds
WebGL 2's, and the page drawing on without an error.

    big_canvas_test.py BUILD_WEB_DIR [TestCase ...]
"""

import harness
from harness import Page, Served, is_help_green

WEBGPU = harness.browser.WEBGPU_ARGS


class WebGPUBeyondTheTextureLimit(Served):
    def test_the_buffer_keeps_to_the_devices_limit(self):
        css_w, css_h, density = 5000, 400, 2
        page = Page("about:blank", css_w, css_h, args=WEBGPU)
        self.addCleanup(page.close)
        page.cdp("Emulation.setDeviceMetricsOverride", width=css_w, height=css_h, deviceScaleFactor=density,
                 mobile=False)
        page.visit(self.url + "?api=webgpu")
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames(2))
        most = page.js("return Module.webgpuDevice().limits.maxTextureDimension2D")
        self.assertLess(most, css_w * density, "this device's limit is above the canvas: the case does not arise")
        w, h = page.js("var c = document.getElementById('canvas'); return [c.width, c.height];")
        self.assertEqual(w, most)
        self.assertLessEqual(abs(h - css_h * density * most / (css_w * density)), 1, (w, h))
        s = page.state()
        self.assertEqual((s["winwide"], s["winhigh"]), (round(w / density), round(h / density)))
        # Drawn, and drawn again: the key list at the top left, and a picture that moves.
        clip = (0, 0, 300, 200)
        first = page.pixels(clip)
        self.assertGreater(sum(1 for y in range(200) for x in range(300) if is_help_green(first.getpixel((x, y)))),
                           500)
        self.assertTrue(page.frames(2))
        mesh = (css_w // 2 - 200, css_h - 60, 400, 60)
        a = page.pixels(mesh)
        self.assertTrue(page.frames(2))
        self.assertGreater(harness.pixels_over(a, page.pixels(mesh)), 0.001, "the picture stands still")
        self.assertEqual(page.errors(), [])


if __name__ == "__main__":
    harness.main()
