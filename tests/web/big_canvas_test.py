#!/usr/bin/python3
"""A canvas wider than a renderer's drawing buffer may be: the buffer held to
WebGPU's maxTextureDimension2D, or to WebGL 2's limit, with the canvas's
aspect, so that the preview stays square, and the page drawing on without an error.

    big_canvas_test.py BUILD_WEB_DIR [TestCase ...]
"""

import harness
from harness import Page, Served, is_background, is_help_green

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


class WebGL2BeyondTheBufferLimit(Served):
    """The browser cuts only the side of WebGL 2's buffer past its limit; the
    page asks again for a buffer of the canvas's aspect."""

    def test_the_buffer_keeps_the_canvas_aspect(self):
        # (CSS width, height, density): 10000 x 600 drawing-buffer pixels, and 10000 x 1200.
        for css_w, css_h, density in ((10000, 600, 1), (5000, 600, 2)):
            with self.subTest(css_w=css_w, density=density):
                page = Page("about:blank", css_w, css_h)
                self.addCleanup(page.close)
                page.cdp("Emulation.setDeviceMetricsOverride", width=css_w, height=css_h,
                         deviceScaleFactor=density, mobile=False)
                page.visit(self.url)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                page.keys("m")  # the preview alone near the middle
                self.assertTrue(page.frames(2))
                w, h, bw, bh = page.js("var c = document.getElementById('canvas'), g = c.getContext('webgl2');"
                                       "return [c.width, c.height, g.drawingBufferWidth, g.drawingBufferHeight];")
                self.assertLess(bw, css_w * density, "this browser's limit is above the canvas: the case does not arise")
                self.assertEqual((bw, bh), (w, h))
                self.assertLessEqual(abs(h - css_h * w / css_w), 1, (w, h))
                s = page.state()
                self.assertEqual((s["winwide"], s["winhigh"]), (round(w / density), round(h / density)))
                # The preview as shown is square: its box among the background.
                clip = (css_w // 2 - 400, 0, 800, css_h)
                img = page.pixels(clip)
                px = img.load()
                drawn = [(x, y) for y in range(0, img.size[1], 2) for x in range(0, img.size[0], 2)
                         if not is_background(px[x, y])]
                self.assertTrue(drawn, "no preview")
                wide = max(x for x, _ in drawn) - min(x for x, _ in drawn)
                high = max(y for _, y in drawn) - min(y for _, y in drawn)
                self.assertLess(abs(wide / high - 1), 0.03, (wide, high))
                self.assertEqual(page.errors(), [])
                self.assertEqual(page.js("return Module._ondalix_gl_error()"), 0)


if __name__ == "__main__":
    harness.main()
