#!/usr/bin/python3
"""tools/web/serve.py as make serve-web runs it: a port it cannot use is one
line and a failure status, not a traceback; a good one serves the page."""
import os
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.request

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(SOURCE, "tools", "web", "serve.py")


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
        finally:
            proc.terminate()
            proc.wait(timeout=10)
            proc.stdout.close()
            proc.stderr.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
