"""Headless Chromium on a page, through Debian's selenium and chromedriver: for
the page's end-to-end tests and for its picture and frame rate."""
import fcntl
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def find_chromium():
    """Chromium from ONDALIX_CHROMIUM or PATH; None when there is none."""
    for name in (os.environ.get("ONDALIX_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


# WebGPU on SwiftShader, composited into screenshots: without Vulkan the canvas comes out white.
WEBGPU_ARGS = ("--enable-unsafe-webgpu", "--enable-features=Vulkan", "--use-vulkan=swiftshader")


def start(chromium, width, height, before=None, extra_args=()):
    """A headless Chromium with a fresh profile and a w x h viewport; `before` is
    a script run in every page ahead of the page's own; `extra_args` more
    switches (WEBGPU_ARGS). Returns (driver, profile)."""
    profile = tempfile.mkdtemp(prefix="ondalix-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    # SwiftShader: WebGL 2 with no GPU. No background networking: this machine's
    # network is closed, and Chromium's own connections would only be refused.
    for arg in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-quic", "--no-first-run", "--user-data-dir=" + profile) + tuple(extra_args):
        options.add_argument(arg)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    # selenium gives chromedriver a port it found free a moment before: with
    # many browsers starting at once, another chromedriver could take it first.
    # One start at a time on this machine, from the port's choice to the browser.
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    with open(os.path.join(tempfile.gettempdir(), "ondalix-chromedriver.lock"), "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        driver = webdriver.Chrome(service=service, options=options)
    resize(driver, width, height)
    if before:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before})
    return driver, profile


def resize(driver, width, height):
    """The viewport itself, not the window with the browser's frame around it."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def stop(driver, profile):
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
