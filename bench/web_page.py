"""The web page's cost at rest and its response to a key: build-web served on 127.0.0.1
to headless Chromium, the sample target loaded. For each screen (main menu, text
preview, glyph picker, glyph editor) prints the CPU time of the page's renderer process
while nobody touches it, as a share of one core, then the time from key presses to the
changed canvas (the program's putImageData) and to the next frame the browser draws.
Targets: every screen < 1% (the renderer's own housekeeping, a garbage collection now
and then, counts too); no timer wake-up at all in the menu, the preview and the picker,
which wait for a key, and at most 10 a second in the glyph editor's polling.

Usage: web_page.py WEB_BUILD_DIR FONTBLOCK_TOOL IDLE_SECONDS
"""

import functools
import glob
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WEB, TOOL, SECONDS = sys.argv[1], sys.argv[2], float(sys.argv[3])
work = tempfile.mkdtemp(prefix='web_page_bench.')
subprocess.run([TOOL, 'sample', os.path.join(work, 'SAMPLE.DAT')], check=True,
               stdout=subprocess.DEVNULL)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=WEB))
threading.Thread(target=server.serve_forever, daemon=True).start()
profile = os.path.join(work, 'profile')
options = webdriver.ChromeOptions()
options.binary_location = shutil.which('chromium')
for argument in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--user-data-dir=' + profile, '--window-size=1280,1000']:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
driver = webdriver.Chrome(service=Service(shutil.which('chromedriver')), options=options)
hz = os.sysconf('SC_CLK_TCK')


def processes():
    """pid -> (parent pid, command line) of every process. Chromium rewrites its
    children's command lines into one string, so they are searched, not split."""
    found = {}
    for stat in glob.glob('/proc/[0-9]*/stat'):
        pid = stat.split('/')[2]
        try:
            with open(stat) as f:
                parent = f.read().rsplit(')', 1)[1].split()[1]
            with open('/proc/%s/cmdline' % pid, 'rb') as f:
                found[pid] = (parent, f.read())
        except OSError:
            continue
    return found


def renderers():
    """The pids of this browser's renderer processes: those below the browser process
    that runs with this profile."""
    table = processes()
    ours = {pid for pid, (_, line) in table.items()
            if b'--user-data-dir=' + profile.encode() in line}
    grown = True
    while grown:
        below = {pid for pid, (parent, _) in table.items() if parent in ours} - ours
        grown = bool(below)
        ours |= below
    return [pid for pid in ours if b'--type=renderer' in table[pid][1]]


def ticks(pids):
    total = 0
    for pid in pids:
        with open('/proc/%s/stat' % pid) as f:
            fields = f.read().rsplit(')', 1)[1].split()
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total


status = 0


def idle(name, target, most_wakeups):
    global status
    time.sleep(1)  # the screen settles after the key that opened it
    pids = renderers()
    if not pids:
        raise SystemExit('web_page: no renderer process of this browser found')
    before = ticks(pids)
    timers = driver.execute_script('return window.benchTimers')
    time.sleep(SECONDS)
    used = ticks(pids) - before
    timers = driver.execute_script('return window.benchTimers') - timers
    percent = 100.0 * used / (hz * SECONDS)
    print('%-13s %5.2f%% of one core over %g s (%d ticks of 1/%d s; target < %g%%), '
          '%.1f timer wake-ups a second' % (name, percent, SECONDS, used, hz, target,
                                           timers / SECONDS))
    if percent >= target or timers > most_wakeups * SECONDS:
        status = 1


def press(*keys):
    driver.execute_script("document.getElementById('screen').focus()")
    ActionChains(driver).send_keys(*keys).perform()


def latency(name, key, count):
    """Presses `key` `count` times; prints the median time from its keydown to the
    canvas's change and to the next frame."""
    samples = []
    for _ in range(count):
        driver.execute_script('window.benchSamples = [];')
        press(key)
        got = None
        for _ in range(50):
            got = driver.execute_script('return window.benchSamples[0] || null')
            if got:
                break
            time.sleep(0.02)
        if got:
            samples.append(got)
        time.sleep(0.05)
    if not samples:
        print('%-13s no change of the canvas seen' % name)
        return
    put = sorted(s[0] for s in samples)[len(samples) // 2]
    frame = sorted(s[1] for s in samples)[len(samples) // 2]
    print('%-13s key to canvas %.1f ms, to the next frame %.1f ms (median of %d)'
          % (name, put, frame, len(samples)))


try:
    driver.get('http://127.0.0.1:%d/index.html' % server.server_address[1])
    for _ in range(100):
        if driver.execute_script("return document.getElementById('status').dataset.state") == 'idle':
            break
        time.sleep(0.1)
    # Times from the keydown the canvas receives to the program's putImageData, and to
    # the browser's next frame after it.
    # The page's timers: the program's waits with a time limit.
    driver.execute_script('''
        window.benchTimers = 0;
        const setTimer = window.setTimeout;
        window.setTimeout = (...args) => { window.benchTimers++; return setTimer(...args); };
        window.benchSamples = [];
        let down = null;
        window.addEventListener('keydown', () => { down = performance.now(); }, true);
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
          put.apply(this, args);
          if (down === null) return;
          const start = down, drawn = performance.now();
          down = null;
          requestAnimationFrame(() =>
              window.benchSamples.push([drawn - start, performance.now() - start]));
        };''')
    driver.find_element(By.ID, 'target').send_keys(os.path.join(work, 'SAMPLE.DAT'))
    time.sleep(1)
    idle('main menu', 1, 0)
    latency('menu: F5', Keys.F5, 1)
    idle('text preview', 1, 0)
    latency('preview: A', 'A', 10)
    press('R')
    idle('glyph picker', 1, 0)
    latency('picker: Right', Keys.ARROW_RIGHT, 10)
    press(Keys.ESCAPE)
    time.sleep(0.5)
    press('>')
    idle('glyph editor', 1, 10)
    latency('editor: PgDn', Keys.PAGE_DOWN, 10)
finally:
    driver.quit()
    server.shutdown()
    shutil.rmtree(work, ignore_errors=True)
sys.exit(status)
