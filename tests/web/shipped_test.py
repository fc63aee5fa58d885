#!/usr/bin/python3
"""The page as it ships carries none of the hooks the tests read the page by;
the tests' page, built from the same code, has every one.

    shipped_test.py BUILD_WEB_DIR
"""
import os
import sys
import unittest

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


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
