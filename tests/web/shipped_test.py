#!/usr/bin/python3
"""The page as it ships carries none of the hooks the tests read the page by;
the tests' page, built from the same code, has every one; and its download
size is the one docs/performance.md gives.

    shipped_test.py BUILD_WEB_DIR
"""
import os
import re
import sys
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools", "web"))
import picture  # noqa: E402

BUILD = None
# The probes' exports and the WebGPU binding's test hooks, by the names the
# page's JavaScript gives them (the WebAssembly's own export names are minified).
HOOKS = ["_ondalix_probe", "_ondalix_read_field", "_ondalix_field_by", "_ondalix_gl_error",
         "_ondalix_webgpu_field_by", "wgpu_add_probe", "webgpuField", "webgpuDevice"]


def script(folder):
    with open(os.path.join(folder, "index.js"), encoding="utf-8") as f:
        return f.read()


class ShippedPage(unittest.TestCase):
    def test_only_the_tests_page_has_the_test_hooks(self):
        shipped, tested = script(BUILD), script(os.path.join(BUILD, "test-page"))
        for hook in HOOKS:
            with self.subTest(hook):
                self.assertFalse(hook in shipped, "the shipped page has " + hook)
                self.assertTrue(hook in tested, "the tests' page has no " + hook)

    def test_the_performance_notes_give_this_pages_download_size(self):
        with open(os.path.join(SOURCE, "docs", "performance.md"), encoding="utf-8") as f:
            notes = " ".join(f.read().split())
        lead = "holds these figures to the build within 1%): "
        self.assertIn(lead, notes)
        said = notes[notes.index(lead) + len(lead):]
        now = picture.download_sentence(*picture.download_sizes(BUILD))
        # The same words, each figure within 1% of the build's.
        pattern = re.sub(r"[0-9]+\\\.[0-9]", r"([0-9]+\\.[0-9])", re.escape(now))
        got = re.match(pattern, said)
        self.assertIsNotNone(got, "docs/performance.md should read: " + now)
        for doc, build in zip(got.groups(), re.findall(r"[0-9]+\.[0-9]", now)):
            self.assertLessEqual(abs(float(doc) - float(build)), 0.01 * float(build) + 0.05,
                                 "docs/performance.md should read: " + now)


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
