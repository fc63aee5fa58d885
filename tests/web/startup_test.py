#!/usr/bin/python3
"""The page's start: what it says when it cannot start, while it loads, without
WebGL 2, at a size no context is made at; the address's options good and bad."""
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time
import unittest

import harness
from harness import STATUS_BOX, WITHOUT_WEBGL2, Page, PageTest, Served, green_in, serve, shown_message


class NoWebGL2(PageTest):
    before = WITHOUT_WEBGL2

    def test_says_so_in_words(self):
        self.assertTrue(self.page.wait("!document.getElementById('message').hidden", 30))
        text = self.page.js("return document.getElementById('message').textContent")
        self.assertIn("WebGL 2", text)
        self.assertIn("needs WebGL 2", text)
        self.assertTrue(self.page.js("return document.getElementById('stage').hidden"))


class StallingHandler(serve.Handler):
    """Holds back index.wasm until `release` is set: a connection that stalls."""
    release = None

    def do_GET(self):
        try:
            if self.path.split("?")[0].endswith("/index.wasm"):
                self.release.wait(120)
            super().do_GET()
        except OSError:
            pass  # released as the test ends, with the browser and the folder gone


class Failures(unittest.TestCase):
    """A page that cannot start says why and what to do, on the page itself."""

    def serve_copy(self, change=None, handler=serve.Handler):
        """The built page copied to a folder of its own, changed by `change(folder)`; its address."""
        folder = tempfile.mkdtemp(prefix="ondalix-page-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name in ("index.html", "index.js", "index.wasm", "index.data"):
            shutil.copy(os.path.join(harness.BUILD, name), folder)
        if change:
            change(folder)
        httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
        threading.Thread(target=httpd.serve_forever, daemon=True).start()
        self.addCleanup(httpd.server_close)
        self.addCleanup(httpd.shutdown)
        return folder, "http://127.0.0.1:%d/index.html" % httpd.server_address[1]

    def open(self, url, before=None):
        page = Page(url, before=before)
        self.addCleanup(page.close)
        return page

    def test_each_failure_says_what_went_wrong_and_what_to_do(self):
        def remove(name):
            return lambda folder: os.remove(os.path.join(folder, name))

        def cut_short(folder):
            path = os.path.join(folder, "index.wasm")
            with open(path, "rb") as f:
                head = f.read(os.path.getsize(path) // 2)
            with open(path, "wb") as f:
                f.write(head)

        def garbage(folder):
            path = os.path.join(folder, "index.wasm")
            with open(path, "wb") as f:
                f.write(b"<html>not found</html>" * 500)

        cases = [("index.wasm missing", remove("index.wasm"), ["index.wasm", "404", "make serve-web", "reload"]),
                 ("index.wasm cut short", cut_short, ["index.wasm", "cut short", "make web", "reload"]),
                 ("index.wasm garbage", garbage, ["index.wasm", "not a valid WebAssembly", "make web"]),
                 ("index.data missing", remove("index.data"), ["index.data", "404", "make serve-web", "reload"]),
                 ("index.js missing", remove("index.js"), ["index.js", "404", "make serve-web", "reload"])]
        for name, change, words in cases:
            with self.subTest(name):
                _, url = self.serve_copy(change)
                page = self.open(url)
                text = shown_message(page)
                self.assertIsNotNone(text, "the page says nothing")
                for word in words:
                    self.assertIn(word, text)
                self.assertTrue(page.js("return document.getElementById('stage').hidden"))
                self.assertTrue(page.js("return document.getElementById('loading').hidden"))
        with self.subTest("opened as a file"):
            folder, _ = self.serve_copy()
            page = self.open("file://" + os.path.join(folder, "index.html"))
            text = shown_message(page)
            self.assertIsNotNone(text, "the page says nothing")
            for word in ("file://", "make serve-web"):
                self.assertIn(word, text)

    def test_it_shows_that_it_loads_then_starts(self):
        StallingHandler.release = threading.Event()
        self.addCleanup(StallingHandler.release.set)
        _, url = self.serve_copy(handler=StallingHandler)
        page = self.open(url)
        time.sleep(2)
        self.assertFalse(page.js("return !!window.ondalixReady"))
        self.assertTrue(page.js("return !document.getElementById('loading').hidden"))
        self.assertIn("Loading", page.js("return document.getElementById('loading').textContent"))
        StallingHandler.release.set()
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames())
        self.assertTrue(page.js("return document.getElementById('loading').hidden"))
        self.assertTrue(page.js("return document.getElementById('message').hidden"))
        self.assertEqual(page.errors(), [])

    def test_a_start_that_stalls_says_so_and_recovers(self):
        StallingHandler.release = threading.Event()
        self.addCleanup(StallingHandler.release.set)
        _, url = self.serve_copy(handler=StallingHandler)
        page = self.open(url, before="window.ondalixStartSeconds = 2;")
        text = shown_message(page, 15)
        self.assertIsNotNone(text, "the page says nothing")
        self.assertIn("still waiting for index.wasm", text)
        self.assertNotIn("index.js", text)
        self.assertIn("reload", text)
        # The file arrives after all: the page starts and the words go.
        StallingHandler.release.set()
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames())
        self.assertTrue(page.js("return document.getElementById('message').hidden"))
        self.assertFalse(page.js("return document.getElementById('stage').hidden"))


class HugeStart(PageTest):
    size = (8000, 8000)
    starts = False

    def test_says_the_context_cannot_be_made_at_this_size(self):
        text = shown_message(self.page, 30)
        if self.page.js("return !!window.ondalixReady && !!Module.ctx"):
            self.skipTest("this browser makes a context at 8000 by 8000")
        self.assertIsNotNone(text, "the page says nothing")
        self.assertIn("could not be made at this size", text)
        self.assertIn("8000 by 8000", text)
        self.assertNotIn("needs WebGL 2", text)


class Address(Served):
    """The address's values as the browser decodes them, named as plain text."""

    def open(self, query):
        page = Page(self.url + query)
        self.addCleanup(page.close)
        self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
        self.assertTrue(page.frames())
        self.assertTrue(page.wait("!document.getElementById('address').hidden", 5), "no line on the page")
        return page

    def test_decoded_named_and_the_first_of_a_repeated_option(self):
        page = self.open("?vertices=caf%C3%A9&grid=%2064&grid=256")
        line = page.js("return document.getElementById('address').textContent")
        self.assertIn('No vertex path "café" on this page', line)
        self.assertIn("grid is given 2 times in the address: the page takes the first, grid= 64.", line)
        self.assertEqual(page.state()["fieldsize"], 64)
        self.assertEqual(page.errors(), [])

    def test_markup_is_shown_as_it_is_and_never_made(self):
        page = self.open("?vertices=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E")
        line = page.js("return document.getElementById('address').textContent")
        self.assertIn('No vertex path "<img src=x onerror=alert..." on this page', line)
        self.assertEqual(page.js("return document.querySelectorAll('#address *').length"), 0)
        self.assertEqual(page.js("return document.images.length"), 0)
        self.assertEqual(page.state()["path"], 0)
        self.assertEqual(page.errors(), [])

    def test_a_long_address_is_served_and_read_to_its_end(self):
        # Past the 64 KiB request line that a plain server refuses with 414.
        page = self.open("?vertices=" + "a" * 300000 + "&grid=64")
        self.assertIn('No vertex path "aaa', page.js("return document.getElementById('address').textContent"))
        self.assertEqual(page.state()["fieldsize"], 64)
        self.assertEqual(page.errors(), [])


class UnknownPath(Served):
    """A name the page has no path for is one line on the page, and the default path."""

    def test_names_it_and_draws_readback(self):
        page = Page("about:blank")
        self.addCleanup(page.close)
        for name in ("bogus", "compute", "cpu-threads", ""):
            with self.subTest(name):
                page.visit(self.url + "?vertices=" + name)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.frames())
                self.assertTrue(page.wait("!document.getElementById('address').hidden", 5), "no line on the page")
                line = page.js("return document.getElementById('address').textContent")
                self.assertIn('"%s"' % name, line)
                self.assertIn("readback, cpu, vertex-fetch, feedback", line)
                v = page.state()
                self.assertEqual((v["path"], v["status"]), (0, 0))
                self.assertEqual(green_in(page.pixels(), STATUS_BOX), 0)
                self.assertEqual(page.errors(), [])
                self.assertEqual(page.js("return Module._ondalix_gl_error()"), 0)


class BadGrid(PageTest):
    def setUp(self):
        pass  # a page for each value

    def test_bad_values_say_the_range_and_draw_the_default(self):
        for value in ("15", "4096", "abc", "", "12.5"):
            with self.subTest(value):
                page = Page(self.url + "?grid=" + value)
                self.addCleanup(page.close)
                self.assertTrue(page.wait("window.ondalixReady && Module._ondalix_probe"), "the page never started")
                self.assertTrue(page.frames())
                self.assertTrue(page.wait("!document.getElementById('address').hidden", 5))
                text = page.js("return document.getElementById('address').textContent")
                for words in ("grid=" + value, "from 16 to 2048", "default 128 by 128"):
                    self.assertIn(words, text)
                self.assertEqual(page.state()["fieldsize"], 128)
                self.assertEqual([e["message"] for e in page.log() if e["level"] == "SEVERE"], [])


if __name__ == "__main__":
    harness.main()
