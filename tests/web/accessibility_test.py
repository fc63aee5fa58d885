#!/usr/bin/python3
"""axe-core's checks on the page with the Controls panel open, on a desktop and a phone."""
import os

import harness
from harness import ControlsPage, tap


AXE = os.path.join(harness.SOURCE, "node_modules", "axe-core", "axe.min.js")


class Accessibility(ControlsPage):
    """axe-core's checks on the page with the Controls panel open: no violation."""

    def press(self, x, y):
        self.page.click_at(x, y)

    def test_no_violations_with_the_panel_open(self):
        self.assertTrue(os.path.exists(AXE), AXE + " is missing: tools/install-deps.sh --web installs it")
        self.open_panel(self.press)
        with open(AXE, encoding="utf-8") as f:
            self.page.js(f.read())
        self.assertRegex(self.page.js("return axe.version"), r"^4\.")
        violations = self.page.driver.execute_async_script("""
            var done = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ['violations']}).then(function (r) {
              done(r.violations.map(function (v) {
                return v.id + ' (' + v.impact + '): ' + v.nodes.map(function (n) { return n.target.join(' '); })
                  .join(', ');
              }));
            }, function (e) { done(['axe failed: ' + e]); });""")
        self.assertEqual(violations, [])
        # The demo in the page's main landmark, the panel a region named for its button.
        self.assertIn("main", {role for role, _ in self.named()})
        self.assertIn(("region", "Controls"), self.named())
        self.assert_healthy()


class PhoneAccessibility(Accessibility):
    size = (390, 844)
    phone = 3

    def press(self, x, y):
        tap(self.page, x, y)


if __name__ == "__main__":
    harness.main()
