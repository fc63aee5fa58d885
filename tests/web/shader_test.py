#!/usr/bin/python3
"""The page's shader texts under the reference compiler, and a missing uniform reported once."""
import os
import shutil
import subprocess
import tempfile

import harness
from harness import WITHOUT_FLOAT_TARGETS, Page, PageTest, Served


# Every shader text the page hands the GL, with its stage, in window.ondalixShaders.
RECORD_SHADERS = """
window.ondalixShaders = [];
(function () {
  var create = WebGL2RenderingContext.prototype.createShader;
  var source = WebGL2RenderingContext.prototype.shaderSource;
  WebGL2RenderingContext.prototype.createShader = function (type) {
    var shader = create.call(this, type);
    if (shader)
      shader.ondalixStage = type === this.VERTEX_SHADER ? 'vert' : 'frag';
    return shader;
  };
  WebGL2RenderingContext.prototype.shaderSource = function (shader, text) {
    window.ondalixShaders.push([shader.ondalixStage, text]);
    return source.call(this, shader, text);
  };
})();
"""


class ShaderTexts(Served):
    """Every shader text of the page, on the float and the 8-bit target, is
    GLSL ES 3.00 to the reference compiler, not only to the browser's."""

    def test_glslang_accepts_each(self):
        validator = shutil.which("glslangValidator")
        self.assertIsNotNone(validator, "no glslangValidator (make test installs Debian's glslang-tools)")
        folder = tempfile.mkdtemp(prefix="ondalix-shaders-")
        self.addCleanup(shutil.rmtree, folder, True)
        for target, before in (("float", ""), ("8-bit", WITHOUT_FLOAT_TARGETS)):
            page = Page(self.url, before=before + RECORD_SHADERS)
            self.addCleanup(page.close)
            self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
            texts = {(stage, text) for stage, text in page.js("return window.ondalixShaders")}
            self.assertEqual({stage for stage, _ in texts}, {"vert", "frag"}, target)
            for i, (stage, text) in enumerate(sorted(texts)):
                first = text.split("\n", 2)
                with self.subTest(target=target, stage=stage, opening=first[:2]):
                    self.assertEqual(first[0], "#version 300 es")
                    path = os.path.join(folder, "%s-%d.%s" % (target, i, stage))
                    with open(path, "w") as f:
                        f.write(text)
                    run = subprocess.run([validator, path], capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr + "\n" + text)


HIDE_BOX_UNIFORM = """
(function () {
  var active = WebGL2RenderingContext.prototype.getActiveUniform;
  WebGL2RenderingContext.prototype.getActiveUniform = function (program, i) {
    var u = active.call(this, program, i);
    return u && u.name === 'box' ? {name: 'box_hidden', size: u.size, type: u.type} : u;
  };
})();
"""


class MissingUniform(PageTest):
    before = HIDE_BOX_UNIFORM

    def test_reported_once(self):
        self.page.frames(20)
        lines = [e["message"] for e in self.page.log() if "No such uniform named box" in e["message"]]
        self.assertEqual(len(lines), 1, lines[:3])


if __name__ == "__main__":
    harness.main()
