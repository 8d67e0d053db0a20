"""What the browser tests share: a folder served on 127.0.0.1, headless Chromium driven
through chromedriver, and the page's downloads read back."""

import base64
import functools
import http.server
import os
import shutil
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def eventually(what, seconds=10):
    """Calls what() every 0.1 s until it gives something true, which it returns."""
    end = time.monotonic() + seconds
    while True:
        got = what()
        if got or time.monotonic() > end:
            return got
        time.sleep(0.1)


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    """Serves `folder` on a free port of 127.0.0.1; returns its address."""
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             functools.partial(_Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return 'http://127.0.0.1:%d/' % server.server_address[1]


def chromium(profile, width, height):
    """Headless Chromium with its profile in `profile`, a window of width x height."""
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium')
    for argument in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--user-data-dir=' + profile,
                     '--window-size=%d,%d' % (width, height), '--force-color-profile=srgb',
                     '--force-device-scale-factor=1']:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    driver = webdriver.Chrome(service=Service(shutil.which('chromedriver')), options=options)
    driver.set_script_timeout(60)
    return driver


def download(driver, selector):
    """The bytes behind the first link that `selector` finds."""
    b64 = driver.execute_async_script('''const done = arguments[arguments.length - 1];
        const a = document.querySelector(arguments[0]);
        fetch(a.href).then((r) => r.arrayBuffer()).then((b) => {
          const d = new Uint8Array(b);
          let s = '';
          for (let i = 0; i < d.length; i += 8192) {
            s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
          }
          done(btoa(s));
        });''', selector)
    return base64.b64decode(b64)
