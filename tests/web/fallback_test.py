#!/usr/bin/python3
"""The page that cannot keep WebGPU, or cannot have it: a device lost at once,
lost again at once after it was made anew, or lost with no other to be had goes
on with WebGL 2 and one line that says so; a browser with neither API shows the
one message that says it needs WebGL 2; and the Graphics API choice shows WebGPU
unavailable, with why, where the page cannot have it.

    fallback_test.py BUILD_WEB_DIR [TestCase ...]
"""

import harness
import model
from harness import WITHOUT_WEBGL2, Page, Served

WEBGPU = harness.browser.WEBGPU_ARGS

# The browser's WebGPU as a failing one has it, by the address's `lose`, which
# the page itself does not read: `first` destroys the first device as it is
# made, `again` the second, `none` offers no second adapter.
FAILING_WEBGPU = """
(function () {
  var how = new URLSearchParams(location.search).get('lose');
  if (!how || !navigator.gpu)
    return;
  var devices = 0, adapters = 0;
  var request = GPUAdapter.prototype.requestDevice;
  GPUAdapter.prototype.requestDevice = function (d) {
    return request.call(this, d).then(function (device) {
      ++devices;
      if ((how === 'first' && devices === 1) || (how === 'again' && devices === 2))
        device.destroy();
      return device;
    });
  };
  var adapter = GPU.prototype.requestAdapter;
  GPU.prototype.requestAdapter = function (o) {
    return ++adapters > 1 && how === 'none' ? Promise.resolve(null) : adapter.call(this, o);
  };
})();
"""

LINE = r"^No WebGPU here: the WebGPU device was lost%s; the page draws with WebGL 2\.$"


def shown(page, element_id):
    return page.js("var e = document.getElementById(arguments[0]); return e.hidden ? null : e.textContent;",
                   element_id)


class DeviceLostAtOnce(Served):
    """Each way a device fails, in one browser: WebGL 2 goes on with the state,
    the line that says so alone on the page, and the panel's choices WebGL 2's."""

    def test_each_way_falls_back_to_webgl2_with_one_line(self):
        # (lose, the test destroys the first device after frames, the line's words after "was lost")
        cases = [("first", False, r" at once \(.+\)"),
                 ("again", True, r" at once \(.+\)"),
                 ("none", True, r" \(.+\) and no other could be had: the browser offers no WebGPU adapter")]
        page = Page("about:blank", before=FAILING_WEBGPU, args=WEBGPU)
        self.addCleanup(page.close)
        for lose, destroy, words in cases:
            with self.subTest(lose):
                page.visit(self.url + "?api=webgpu&lose=" + lose)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                if destroy:
                    self.assertTrue(page.wait("Module.webgpuDevice && Module.webgpuDevice()", 20))
                    self.assertTrue(page.frames())
                    page.keys("]]..")
                    page.js("Module.webgpuDevice().destroy()")
                self.assertTrue(page.wait("document.getElementById('address').textContent", 30), "no line")
                self.assertTrue(page.frames())
                self.assertRegex(shown(page, "address"), LINE % words)
                self.assertIsNone(shown(page, "lost"), "the device-lost line stays")
                self.assertIsNone(shown(page, "message"))
                state = page.state()
                self.assertEqual(state["api"], "WebGL 2")
                if destroy:
                    self.assertAlmostEqual(state["ripple_scale"], 0.075, places=6)
                    self.assertAlmostEqual(state["twirl_angle"], 0.2, places=6)
                # WebGL 2 draws on the new canvas: the mesh near the eye, the field as the model has it.
                img = page.pixels()
                self.assertGreater(sum(1 for x in range(350, 450) if min(img.getpixel((x, 595))) >= 200), 60)
                is_float, field, state = page.field_and_state()
                self.assertEqual(is_float, 1)
                n = int(state["fieldsize"])
                worst = max(abs(field[4 * (r * n + c) + 2] - model.model_texel(state, c, r)[2])
                            for r in range(0, n, 7) for c in range(0, n, 7))
                self.assertLess(worst, 5e-4)
                self.assertEqual(page.js("return Module._ondalix_gl_error()"), 0)
                choices = page.js("""return ['control-path', 'control-api'].map(function (id) {
                    var s = document.getElementById(id);
                    return [s.value, Array.from(s.options).map(function (o) { return [o.value, o.disabled]; })];
                });""")
                self.assertEqual(choices[0], ["0", [["0", False], ["1", False], ["3", False], ["4", False]]])
                self.assertEqual(choices[1], ["webgl2", [["webgl2", False], ["webgpu", True]]])
                self.assertIn("WebGPU: the WebGPU device was lost", shown(page, "control-api-why"))
                errors = [m for m in page.errors() if "WebGPU" not in m and "webgpu" not in m]
                self.assertEqual(errors, [])


class NeitherAPI(Served):
    """A browser with no WebGPU and no WebGL 2: the one message, not a line that says WebGL 2 draws."""

    def test_one_message(self):
        page = Page(self.url + "?api=webgpu", before=WITHOUT_WEBGL2)
        self.addCleanup(page.close)
        self.assertIsNotNone(harness.shown_message(page, 30), "no message")
        self.assertIn("needs WebGL 2", shown(page, "message"))
        self.assertIsNone(shown(page, "address"))
        self.assertIsNone(shown(page, "lost"))
        # The console tells the same: why there is no WebGPU, and no word of WebGL 2 drawing.
        lines = [e["message"] for e in page.log()]
        self.assertTrue(any("No WebGPU here: " in m for m in lines), lines)
        self.assertFalse([m for m in lines if "draws with WebGL 2" in m])


class NoWebGPUChoice(Served):
    """Where the browser has no WebGPU, the choice offers it unavailable and says why."""

    def test_unavailable_with_why(self):
        page = Page(self.url, before="delete Navigator.prototype.gpu;")
        self.addCleanup(page.close)
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        option = page.js("var o = document.querySelector('#control-api option[value=webgpu]');"
                         "return [o.disabled, o.textContent];")
        self.assertEqual(option, [True, "WebGPU (unavailable)"])
        self.assertEqual(shown(page, "control-api-why"), "WebGPU: this browser has no WebGPU.")
        self.assertEqual(page.js("return document.getElementById('control-api').value"), "webgl2")
        self.assertEqual(page.errors(), [])


if __name__ == "__main__":
    harness.main()
