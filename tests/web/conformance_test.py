#!/usr/bin/python3
"""The renderer contract's conformance cases (tests/conformance) on each page
renderer: built into the tests' page, run there a step a call with the page's
own frames held, their failures read back as lines.

    conformance_test.py BUILD_WEB_DIR OnWebGL2|OnWebGPU
"""
import time

import harness
from harness import PageTest
from webgpu_test import HOLD_FRAMES, WEBGPU

# A case's steps wait for the device's reads and timestamps: a busy machine
# may take a while over a few hundred of them.
CASE_SECONDS = 120

# Cases a renderer is known to fail, by its class, with why: each must still
# fail (its lines are printed), and one that passes fails until it is taken off.
EXPECTED_FAILURES = {}


class Conformance(PageTest):
    before = HOLD_FRAMES

    def run_case(self, name):
        """The case's steps to its end; its failures."""
        self.page.js("Module.ccall('ondalix_conformance_start', null, ['string'], [arguments[0]])", name)
        deadline = time.monotonic() + CASE_SECONDS
        while True:
            done = self.page.js("try { return Module._ondalix_conformance_step(); }"
                                "catch (e) { return 'threw ' + e; }")
            if done == 1:
                break
            self.assertEqual(done, 0, "the case's step")
            self.assertLess(time.monotonic(), deadline, "the case never finished")
            time.sleep(0.02)
        why = self.page.js("return UTF8ToString(Module._ondalix_conformance_not_applicable())")
        return self.page.js("return UTF8ToString(Module._ondalix_conformance_failures())").splitlines(), why

    def test_every_case(self):
        self.page.js("window.ondalixHeld = true")
        self.assertTrue(self.page.wait("window.ondalixQueued() > 0", 10), "the page's frames never came to the queue")
        names = self.page.js("return UTF8ToString(Module._ondalix_conformance_cases())").split()
        self.assertTrue(names)
        not_applicable = []
        for name in names:
            with self.subTest(name):
                failures, not_for_this = self.run_case(name)
                if not_for_this and not failures:
                    not_applicable.append("%s (%s)" % (name, not_for_this))
                    self.skipTest("not applicable: " + not_for_this)
                why = EXPECTED_FAILURES.get(type(self).__name__, {}).get(name)
                if why is None:
                    self.assertEqual(failures, [])
                    continue
                self.assertNotEqual(failures, [], "passes now: take it off EXPECTED_FAILURES (%s)" % why)
                print("expected failure of %s (%s):\n  %s" % (name, why, "\n  ".join(failures)))
        print("%d cases, %d not applicable: %s" % (len(names), len(not_applicable), "; ".join(not_applicable) or "none"))
        self.assertEqual(self.page.errors(), [], "console errors")


class OnWebGL2(Conformance):
    pass


class OnWebGPU(Conformance):
    query = "?api=webgpu"
    args = WEBGPU


if __name__ == "__main__":
    harness.main()
