#!/usr/bin/python3
"""The page on WebGPU end to end, in headless Chromium with WebGPU on
SwiftShader: the same frames as WebGL 2's, its fields against the model and
against each other, a lost device, and the page without WebGPU.

    webgpu_test.py BUILD_WEB_DIR [TestCase ...]
"""
import os
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys as Key

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import PROBE, Page, PageTest, Served, green_in, pixels_over  # noqa: E402
from model import model_texel, worst_differences  # noqa: E402

WEBGPU = harness.browser.WEBGPU_ARGS

# Frames drawn only when the test steps them: requestAnimationFrame's callbacks
# wait in a queue while the page is held, so that two pages can be brought to
# the same frame.
HOLD_FRAMES = """
(function () {
  var raf = window.requestAnimationFrame.bind(window), queue = [];
  window.ondalixHeld = false;
  window.requestAnimationFrame = function (f) {
    if (!window.ondalixHeld)
      return raf(f);
    queue.push(f);
    return 0;
  };
  window.ondalixQueued = function () { return queue.length; };
  window.ondalixStep = function () {
    var q = queue;
    queue = [];
    q.forEach(function (f) { f(performance.now()); });
  };
})();
"""

# The scenes both renderers draw alike, each from the page's start with the
# ripples lowered to 0 so that the frame stands still: the keys that make it,
# those that undo it, and whether it is drawn in lines.
SCENES = [
    ("default", "", "", False),
    ("twirled", "." * 5, "," * 5, False),
    ("tilted", Key.ARROW_UP * 10, Key.ARROW_DOWN * 10, False),
    ("wireframe", "w", "w", True),
    ("rings", "r", "r", False),
    ("help off", "h", "h", False),
    ("mesh off", "m", "m", False),
]
# Two renderers' frames agree when no more than this share of pixels differ
# by more than 8 in a channel: the edges of the multisampled mesh. Lines are
# rasterised a pixel apart here and there by the two APIs: their frames are
# compared in 4 x 4 pixel means, which may differ by 16.
FRAME_TOLERANCE = 0.005


def frames_differ(a, b, lines):
    """The share of pixels (of 4 x 4 blocks for lines) that differ, as FRAME_TOLERANCE takes it."""
    return pixels_over(a.reduce(4), b.reduce(4), 16) if lines else pixels_over(a, b)
# The paths by their numbers in the core, and the field's tolerances against
# readback's: x and y, and the share of texels whose z differs by more than 1e-3
# (the processor's rings rasterise their edges a little differently).
GPU_PATHS = [("cpu", 1), ("vertex-fetch", 3), ("compute", 5)]


class Held:
    """A page held between frames, stepped by the test."""

    def __init__(self, page):
        self.page = page
        page.js("window.ondalixHeld = true")
        assert page.wait("window.ondalixQueued() > 0", 10), "the page's frames never came to the queue"

    def keys(self, text):
        if text:
            ActionChains(self.page.driver).send_keys(text).perform()

    def step(self, count=3):
        for _ in range(count):
            self.page.js("window.ondalixStep()")
        # The last frame reaches the screen after its task.
        time.sleep(0.4)

    def frame(self, count=3):
        self.step(count)
        return self.page.pixels()


def webgpu_fields(page, paths):
    """The fields the paths make on one and the same state, and that state."""
    page.driver.set_script_timeout(60)
    got = page.driver.execute_async_script("""
        var done = arguments[arguments.length - 1], paths = arguments[0];
        var state = """ + PROBE + """;
        Promise.all(paths.map(function (p) { return Module.webgpuField(p); })).then(function (fields) {
            done([state, fields.map(function (f) { return Array.from(f); })]);
        }, function (e) { done(String(e)); });""", paths)
    if isinstance(got, str):
        raise AssertionError(got)
    return got[0], got[1]


class WebGPUPage(PageTest):
    query = "?api=webgpu"
    args = WEBGPU

    def assert_webgpu_healthy(self):
        self.assertEqual(self.page.errors(), [], "console errors")
        self.assertTrue(self.page.js("return !!Module.webgpuDevice()"), "no WebGPU device")
        self.assertTrue(self.page.js("return document.getElementById('lost').hidden"))

    def assert_model_field(self, field, state, z_tol=5e-4):
        n = int(state["fieldsize"])
        self.assertEqual(len(field), n * n * 4)
        worst = worst_differences(field, state)
        self.assertLess(worst[0], 5e-4, "x")
        self.assertLess(worst[1], 5e-4, "y")
        self.assertLess(worst[2], z_tol, "z")
        self.assertEqual(worst[3], 0.0, "w")


class WebGPUField(WebGPUPage):
    def test_readback_matches_the_model_by_default_and_after_keys(self):
        report = [e["message"] for e in self.page.log()]
        self.assertTrue(any("WebGPU: " in m for m in report), report)
        state, (field,) = webgpu_fields(self.page, [0])
        self.assert_model_field(field, state)
        self.page.keys("]]]]}}}}}" + ";" * 10 + ".....")
        state, (field,) = webgpu_fields(self.page, [0])
        self.assertEqual(state["ripple_freq"], 35.0)
        self.assertAlmostEqual(state["twirl_angle"], 0.5, places=6)
        self.assert_model_field(field, state)
        self.assert_webgpu_healthy()

    def test_every_path_makes_readbacks_field_with_and_without_rings(self):
        for rings in (False, True):
            if rings:
                self.page.keys("r")
            state, fields = webgpu_fields(self.page, [0] + [number for _, number in GPU_PATHS])
            self.assertEqual(state["rings"], 1 if rings else 0)
            ref = fields[0]
            if not rings:
                self.assert_model_field(ref, state)
            else:
                n = int(state["fieldsize"])
                stamped = sum(1 for r in range(n) for c in range(n)
                              if abs(ref[4 * (r * n + c) + 2] - model_texel(state, c, r)[2]) > 0.01)
                self.assertGreater(stamped, 200, "the rings stamp their heights")
            for (name, _), field in zip(GPU_PATHS, fields[1:]):
                with self.subTest(name, rings=rings):
                    dx = max(abs(field[i] - ref[i]) for i in range(0, len(ref), 4))
                    dy = max(abs(field[i] - ref[i]) for i in range(1, len(ref), 4))
                    over = sum(1 for i in range(2, len(ref), 4) if abs(field[i] - ref[i]) > 1e-3)
                    self.assertLess(dx, 1e-3)
                    self.assertLess(dy, 1e-3)
                    # The GPU's paths rasterise the rings as readback does; the processor's nearly.
                    self.assertLessEqual(over, 0 if name != "cpu" else len(ref) // 4 // 100, over)
        self.assert_webgpu_healthy()


class WebGPUStatusLine(WebGPUPage):
    path = "compute"
    query = "?api=webgpu&vertices=compute"

    def test_names_the_api_and_the_passes_timestamps(self):
        # Each figure is "n/a" until the pass has a measured sample.
        self.assertTrue(self.page.wait("(function (t) { return t.indexOf(' field ') > 0 && t.indexOf('n/a') < 0; })(" +
                                       PROBE + ".status_text)", 30), "no timestamps came")
        v = self.page.state()
        self.assertEqual((v["api"], v["per_pass"]), ("WebGPU", 1))
        text = v["status_text"]
        self.assertRegex(text, r"^WebGPU %s: field \S+ ms  mesh \S+ ms  frame \S+ ms  \(V next, T hide\)$" % self.path)
        for name, ms in harness.status_figures(text).items():
            self.assertGreater(ms, 0, (name, text))
        self.assertGreater(green_in(self.page.pixels(), (0, 575, 600, 600)), 200)
        harness.assert_status_drawn(self, self.page, "webgpu")
        self.assert_webgpu_healthy()


# The device's answers to the timestamps' read-back buffers (MAP_READ, 128
# bytes) held back from the page's start: each until `ondalixLate.frames` more
# frames have been drawn and `ondalixLate.ms` have passed, and all of them
# while `ondalixLate.held`. Formatted with the frames and the milliseconds.
LATE_TIMESTAMPS = """
(function () {
  var late = window.ondalixLate = {frames: %d, ms: %d, held: false, answered: 0, waiting: []}, drawn = 0;
  (function count() { drawn++; requestAnimationFrame(count); })();
  function due(w) { return !late.held && drawn >= w.frame && performance.now() >= w.time; }
  setInterval(function () {
    var now = late.waiting.filter(due);
    late.waiting = late.waiting.filter(function (w) { return !due(w); });
    now.forEach(function (w) { late.answered++; w.answer(); });
  }, 10);
  var map = GPUBuffer.prototype.mapAsync;
  GPUBuffer.prototype.mapAsync = function (mode, offset, size) {
    var answer = map.call(this, mode, offset, size);
    if (this.size !== 128 || this.usage !== (GPUBufferUsage.MAP_READ | GPUBufferUsage.COPY_DST))
      return answer;
    var w = {frame: drawn + late.frames, time: performance.now() + late.ms};
    return answer.then(function (v) {
      return new Promise(function (resolve) { w.answer = function () { resolve(v); }; late.waiting.push(w); });
    });
  };
})();
"""

FIGURES = "(function (t) { return /field \\d\\S* ms  mesh \\d\\S* ms/.test(t); })(%s.status_text)" % PROBE
NO_FIGURES = "(function (t) { return /field n\\/a  mesh n\\/a/.test(t); })(%s.status_text)" % PROBE


class WebGPULateTimestamps(WebGPUPage):
    """Timestamps the device answers 40 frames and 2 s late, from the start:
    each reading kept, however late it comes."""
    before = LATE_TIMESTAMPS % (40, 2000)
    query = "?api=webgpu&vertices=compute"

    def test_readings_answered_frames_late_are_figures(self):
        self.assertTrue(self.page.wait(FIGURES, 90), "no figure from late readings: %s (%d answered)" % (
            self.page.status_text(), self.page.js("return ondalixLate.answered")))
        self.assertGreater(self.page.state()["timed_frames"], 0)
        self.assert_webgpu_healthy()


class WebGPUStaleTimestamps(WebGPUPage):
    """Timestamps that stop coming: "n/a" once none has come for a while, not
    the last figure, and figures again once they come."""
    before = LATE_TIMESTAMPS % (0, 0)
    query = "?api=webgpu&vertices=compute"

    def test_no_fresh_reading_is_no_figure(self):
        self.assertTrue(self.page.wait(FIGURES, 60), "no timestamps came")
        self.page.js("ondalixLate.held = true")
        self.assertTrue(self.page.wait(NO_FIGURES, 60), "an old figure stands: " + self.page.status_text())
        self.page.js("ondalixLate.held = false")
        self.assertTrue(self.page.wait(FIGURES, 60), "no figure after the readings came again")
        self.assert_webgpu_healthy()


# The processor's field: its copy timed on the device, its making on the processor.
class WebGPUStatusLineOnCpu(WebGPUStatusLine):
    path = "cpu"
    query = "?api=webgpu&vertices=cpu"


class WebGPUDrag(WebGPUPage):
    def test_dragging_a_centre_moves_the_field(self):
        self.page.keys(";" * 10)
        self.page.drag((400, 180), (300, 100))
        s = self.page.state()
        self.assertEqual((s["x1"], s["y1"], s["x2"], s["y2"]), (28 / 256, 208 / 256, 0.5, 0.5))
        state, (field,) = webgpu_fields(self.page, [0])
        self.assert_model_field(field, state)
        self.assert_webgpu_healthy()


class WebGPUGrid(WebGPUPage):
    """A field whose rows are not 256 bytes: vbo's rows are padded, and the
    mesh's indices pass over the padding."""
    query = "?api=webgpu&grid=100"

    def test_padded_rows_make_the_models_field_and_frame(self):
        state, fields = webgpu_fields(self.page, [0, 1, 3, 5])
        self.assertEqual(state["fieldsize"], 100)
        for field in fields:
            self.assert_model_field(field, state)
        px = self.page.pixels().load()
        self.assertGreater(sum(1 for x in range(350, 450) if min(px[x, 595]) >= 200), 90, "the mesh is drawn")
        self.assert_webgpu_healthy()



class SameFrames(Served):
    """Each static scene as WebGL 2 and WebGPU draw it, in two browsers held at the same frame."""
    size = (800, 600)
    phone = None
    query = ""

    def open(self, api):
        page = Page(self.url + "?api=" + api + self.query, *self.size, before=HOLD_FRAMES, phone=self.phone,
                    args=WEBGPU)
        self.addCleanup(page.close)
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames(), "no frames drawn")
        page.keys("[" * 8)
        self.assertEqual(page.state()["ripple_scale"], 0.0)
        return page

    def test_static_scenes_agree(self):
        gl, gpu = self.open("webgl2"), self.open("webgpu")
        self.assertTrue(gpu.js("return !!Module.webgpuDevice()"))
        held = [Held(gl), Held(gpu)]
        for name, keys, undo, lines in SCENES:
            with self.subTest(name):
                for h in held:
                    h.keys(keys)
                a, b = (h.frame() for h in held)
                for h in held:
                    h.keys(undo)
                self.assertEqual(a.size, b.size)
                self.assertLessEqual(frames_differ(a, b, lines), FRAME_TOLERANCE, name)
        self.assertEqual(gl.errors(), [])
        self.assertEqual(gpu.errors(), [])

    def test_every_path_draws_readbacks_frame(self):
        gpu = self.open("webgpu")
        h = Held(gpu)
        reference = h.frame()
        self.assertEqual(green_in(reference, (0, self.size[1] - 25, 600, self.size[1])), 0, "no status line before V")
        for name, number in GPU_PATHS:
            with self.subTest(name):
                h.keys("v")
                self.assertEqual(gpu.status_text().split(":")[0], "WebGPU " + name)
                h.keys("t")
                self.assertLessEqual(pixels_over(reference, h.frame()), 0.0025, name)
        skips = [e["message"] for e in gpu.log() if "V skips" in e["message"]]
        self.assertEqual(len(skips), 1, skips)
        self.assertIn("feedback needs transform feedback, which WebGPU does not have", skips[0])
        self.assertEqual(gpu.errors(), [])


class SameFramesOnAPhone(SameFrames):
    size = (390, 844)
    phone = 3

    def test_every_path_draws_readbacks_frame(self):
        pass


class SameFramesOnAPaddedGrid(SameFrames):
    query = "&grid=100"

    def test_every_path_draws_readbacks_frame(self):
        pass


class PanelChoices(Served):
    """The panel's path choice and status toggle on both renderers, and its API choice."""
    PATHS = {"webgl2": ["readback", "cpu", "vertex-fetch", "feedback"],
             "webgpu": ["readback", "cpu", "vertex-fetch", "compute"]}

    def test_path_status_and_api_on_both_renderers(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import Select
        for api, paths in self.PATHS.items():
            with self.subTest(api):
                page = Page(self.url + "?api=" + api, args=WEBGPU)
                self.addCleanup(page.close)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.frames())
                page.js("document.getElementById('controls-button').click()")
                find = page.driver.find_element
                self.assertEqual(Select(find(By.ID, "control-api")).first_selected_option.get_attribute("value"), api)
                path = Select(find(By.ID, "control-path"))
                self.assertEqual([o.text for o in path.options], paths)
                status = find(By.ID, "control-t")
                self.assertFalse(status.is_selected())
                for name in reversed(paths):
                    path.select_by_visible_text(name)
                    page.frames(1)
                    v = page.state()
                    self.assertEqual(v["status"], 1, name)
                    self.assertEqual(page.status_text().split(":")[0], harness.API_NAMES[api] + " " + name)
                    self.assertTrue(status.is_selected(), "the status toggle follows")
                self.assertGreater(green_in(page.pixels(), (0, 575, 600, 600)), 200, "the status line shows")
                self.assertEqual(page.state()["api"], harness.API_NAMES[api])
                harness.assert_status_drawn(self, page, api)
                status.click()
                page.frames()
                self.assertEqual(page.state()["status"], 0)
                self.assertEqual(green_in(page.pixels(), (0, 575, 600, 600)), 0, "the status line is hidden")
                # V moves the choice along with it.
                page.keys("v")
                self.assertEqual(path.first_selected_option.text, paths[1])
                self.assertEqual(page.errors(), [])
        # The API choice starts the page again with its address option.
        Select(page.driver.find_element(By.ID, "control-api")).select_by_value("webgl2")
        self.assertTrue(page.wait("location.search.indexOf('api=webgl2') >= 0 && window.ondalixReady && "
                                  "Module._ondalix_probe"))


class LostDevice(WebGPUPage):
    def test_a_destroyed_device_comes_back_with_the_state(self):
        self.page.keys("]]..")
        before = self.page.state()
        self.page.js("window.ondalixLost = 0; var m = Module.webgpuLost;"
                     "Module.webgpuLost = function (w) { window.ondalixLost++; m(w); };"
                     "Module.webgpuDevice().destroy();")
        self.assertTrue(self.page.wait("window.ondalixLost === 1 && !window.ondalixDeviceLost", 20),
                        "the device never came back")
        self.assertTrue(self.page.frames())
        after = self.page.state()
        for name in ("ripple_scale", "twirl_angle", "fieldsize"):
            self.assertEqual(after[name], before[name], name)
        state, (field,) = webgpu_fields(self.page, [0])
        self.assert_model_field(field, state)
        px = self.page.pixels().load()
        self.assertGreater(sum(1 for x in range(350, 450) if min(px[x, 595]) >= 200), 90, "the mesh is drawn")
        self.assert_webgpu_healthy()


class ValidationError(WebGPUPage):
    def test_reported_once_with_its_cause(self):
        for _ in range(3):
            self.page.js("Module.webgpuDevice().createBuffer({size: 16, usage: GPUBufferUsage.MAP_READ | "
                         "GPUBufferUsage.MAP_WRITE})")
        # The device reports its errors when it gets to them, later on a busy machine.
        deadline = time.monotonic() + 30
        while not self.page.errors() and time.monotonic() < deadline:
            self.page.frames(1)
        self.page.frames()
        errors = self.page.errors()
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("GPUValidationError", errors[0])
        self.assertIn("MapRead", errors[0].replace("MAP_READ", "MapRead"))


# The mesh's shader module made from text that is no WGSL: its pipeline cannot be made.
BROKEN_MESH = """
(function () {
  if (!navigator.gpu)
    return;
  var make = GPUDevice.prototype.createShaderModule;
  GPUDevice.prototype.createShaderModule = function (d) {
    return make.call(this, d.label === 'mesh' ? Object.assign({}, d, {code: 'no shader here'}) : d);
  };
})();
"""


class FailedObjects(PageTest):
    """An object WebGPU cannot make is caught while the renderer starts: one
    line that names it, the page stopped, no frame drawn and nothing uncaught."""
    query = "?api=webgpu"
    args = WEBGPU
    before = BROKEN_MESH
    starts = False

    def test_one_line_and_the_page_stopped(self):
        self.assertTrue(self.page.wait("!document.getElementById('message').hidden", 30), "the page did not stop")
        self.assertIn("cannot draw", self.page.js("return document.getElementById('message').textContent"))
        lines = [e["message"] for e in self.page.log() if "could not be made" in e["message"]]
        self.assertEqual(len(lines), 1, self.page.log())
        self.assertRegex(lines[0], r"The WebGPU renderer's objects could not be made: GPUValidationError: [^\n]+")
        phase = self.page.state()["phase"]
        time.sleep(1)
        self.assertEqual(self.page.state()["phase"], phase, "frames drawn")
        self.assertEqual([e for e in self.page.errors() if "WebGPU GPU" in e], [], "an error no scope caught")


NO_ADAPTER = """
(function () {
  if (navigator.gpu)
    GPU.prototype.requestAdapter = function () { return Promise.resolve(null); };
})();
"""


class NoWebGPU(PageTest):
    """Without the switches Chromium offers no WebGPU here; or it offers no adapter."""
    query = "?api=webgpu"

    def test_falls_back_to_webgl2_with_its_line(self):
        self.assertTrue(self.page.wait("!document.getElementById('address').hidden", 10))
        line = self.page.js("return document.getElementById('address').textContent")
        self.assertRegex(line, r"^No WebGPU here: .*; the page draws with WebGL 2\.$")
        self.assert_field()
        self.assert_healthy()


class NoAdapter(NoWebGPU):
    before = NO_ADAPTER
    args = WEBGPU

    def test_falls_back_to_webgl2_with_its_line(self):
        super().test_falls_back_to_webgl2_with_its_line()
        line = self.page.js("return document.getElementById('address').textContent")
        self.assertIn("no WebGPU adapter", line)


class BadApi(PageTest):
    query = "?api=vulkan"

    def test_named_in_the_line_and_drawn_with_webgl2(self):
        line = self.page.js("return document.getElementById('address').textContent")
        self.assertIn("api=vulkan is not a graphics API", line)
        self.assert_field()
        self.assert_healthy()


if __name__ == "__main__":
    harness.main()
