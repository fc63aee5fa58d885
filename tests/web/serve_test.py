#!/usr/bin/python3
"""tools/web/serve.py as make serve-web runs it: a port it cannot use is one
line and a failure status, not a traceback, and make serve-web says what the
documents say; a good one serves the page."""
import os
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(SOURCE, "tools", "web", "serve.py")


# The environment of a user's shell: under make test, make's own variables
# would make the inner make a sub-make, which names itself make[2].
USER_SHELL = {k: v for k, v in os.environ.items() if k not in ("MAKELEVEL", "MAKEFLAGS", "MFLAGS")}


def run(directory, port):
    return subprocess.run([sys.executable, SERVE, directory, port], capture_output=True, text=True, timeout=20)


class Ports(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        with open(os.path.join(self.folder.name, "index.html"), "w") as f:
            f.write("<p>page</p>")

    def assert_one_line(self, got, status, words):
        self.assertEqual(got.returncode, status, got.stderr)
        self.assertEqual(got.stdout, "")
        self.assertEqual(len(got.stderr.splitlines()), 1, got.stderr)
        for word in words:
            self.assertIn(word, got.stderr)

    def test_values_that_are_no_port(self):
        for text in ("abc", "80000", "65536", "-1", "", " 80", "8080x", "1e3", "٣"):
            with self.subTest(port=text):
                self.assert_one_line(run(self.folder.name, text), 2, ["WEB_PORT=" + text, "65535"])

    def test_a_port_in_use(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = str(taken.getsockname()[1])
            self.assert_one_line(run(self.folder.name, port), 1, ["Port " + port, "in use", "WEB_PORT="])

    def test_make_serve_web_says_what_the_readme_says(self):
        # The server's line, make's own after it, make's status: as the README
        # and docs/building.md put them. The page is not built again for it (-o web).
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            for port, status in ((str(taken.getsockname()[1]), 1), ("abc", 2)):
                with self.subTest(port=port):
                    got = subprocess.run(["make", "-s", "-o", "web", "serve-web", "WEB_PORT=" + port,
                                          "WEB_BUILD=" + self.folder.name], cwd=SOURCE, capture_output=True,
                                         text=True, timeout=30, env=USER_SHELL)
                    self.assertEqual(got.returncode, 2, got.stderr)
                    lines = got.stderr.splitlines()
                    self.assertEqual(len(lines), 2, got.stderr)
                    self.assertIn("WEB_PORT=", lines[0])
                    self.assertRegex(lines[1], r"^make: \*\*\* \[Makefile:\d+: serve-web\] Error %d$" % status)
                    for doc in ("README.md", "docs/building.md"):
                        with open(os.path.join(SOURCE, doc), encoding="utf-8") as f:
                            text = " ".join(f.read().split())
                        self.assertIn("`make: *** [Makefile:...: serve-web] Error 1` (`Error 2` for a value that is "
                                      "no port), and make's exit status 2", text, doc)

    def test_a_free_port_serves_the_folder(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        proc = subprocess.Popen([sys.executable, SERVE, self.folder.name, str(port)], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            line = proc.stdout.readline()
            self.assertIn("http://127.0.0.1:%d/" % port, line)
            with urllib.request.urlopen("http://127.0.0.1:%d/index.html" % port, timeout=10) as page:
                self.assertEqual(page.read(), b"<p>page</p>")
            # The longest address a browser sends is served; one past it is refused, not read for ever.
            for length, status in ((2 * 1024 * 1024 - 100, 200), (3 * 1024 * 1024, 414)):
                with self.subTest(length=length):
                    address = "http://127.0.0.1:%d/index.html?" % port
                    address += "a" * (length - len(address))
                    try:
                        with urllib.request.urlopen(address, timeout=10) as page:
                            got = page.status
                    except urllib.error.HTTPError as e:
                        got = e.code
                    self.assertEqual(got, status)
        finally:
            proc.terminate()
            proc.wait(timeout=10)
            proc.stdout.close()
            proc.stderr.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
