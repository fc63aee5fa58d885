#!/usr/bin/python3
"""The page's picture, download size and frame rate (make web-screenshot):

    picture.py BUILD_WEB_DIR OUT.png

Serves the page on 127.0.0.1, opens it in headless Chromium at 800 x 600, saves
the default frame as OUT.png and prints the size of the files a browser fetches
and the frames drawn per second over ten seconds, without and with the rings."""
import base64
import gzip
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import serve  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

FILES = ("index.html", "index.js", "index.wasm", "index.data")


def download_sizes(build):
    """The bytes of each file a browser fetches, plain and gzipped at level 9, by name."""
    sizes = {f: os.path.getsize(os.path.join(build, f)) for f in FILES}
    packed = {f: len(gzip.compress(open(os.path.join(build, f), "rb").read(), 9)) for f in FILES}
    return sizes, packed


def download_sentence(sizes, packed):
    """The sizes as docs/performance.md gives them, in kilobytes of 1000 bytes."""
    files = ", ".join("`%s` %.1f KB" % (f, sizes[f] / 1000) for f in ("index.wasm", "index.js", "index.data",
                                                                       "index.html"))
    return "%.1f KB, %.1f KB gzipped (%s)" % (sum(sizes.values()) / 1000, sum(packed.values()) / 1000, files)


def frame_rate(driver, seconds):
    """Frames the page drew in `seconds` of wall time, each to its end on the
    renderer: every frame's display callback is followed by a 1-pixel read."""
    return driver.execute_async_script("""
        var done = arguments[arguments.length - 1], seconds = arguments[0];
        var gl = document.getElementById('canvas').getContext('webgl2'), px = new Uint8Array(4);
        var frames = 0, start = performance.now();
        function tick() {
            gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
            ++frames;
            if (performance.now() - start < seconds * 1000) requestAnimationFrame(tick);
            else done(frames / ((performance.now() - start) / 1000));
        }
        requestAnimationFrame(tick);""", seconds)


def main():
    build, out = sys.argv[1], sys.argv[2]
    sizes, packed = download_sizes(build)
    httpd = serve.server(build)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    chromium = browser.find_chromium()
    if chromium is None:
        sys.exit("picture.py: no chromium on PATH")
    driver, profile = browser.start(chromium, 800, 600)
    try:
        driver.set_script_timeout(60)
        driver.get("http://127.0.0.1:%d/index.html" % httpd.server_address[1])
        deadline = time.monotonic() + 30
        while not driver.execute_script("return !!window.ondalixReady") and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(2)
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        with open(out, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print(driver.execute_script("return navigator.userAgent"))
        plain = frame_rate(driver, 10)
        ActionChains(driver).send_keys("r").perform()
        rings = frame_rate(driver, 10)
    finally:
        browser.stop(driver, profile)
        httpd.shutdown()
    for f in FILES:
        print("%-11s %9d bytes, %9d gzipped" % (f, sizes[f], packed[f]))
    print("%-11s %9d bytes, %9d gzipped" % ("all", sum(sizes.values()), sum(packed.values())))
    print(download_sentence(sizes, packed))
    print("frames a second at 800 x 600: %.1f, %.1f with the rings" % (plain, rings))
    print("Saved " + out)


if __name__ == "__main__":
    main()
