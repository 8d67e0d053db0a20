"""The web page's speed on large targets, its cost at rest and its response to a key:
build-web served on 127.0.0.1 to headless Chromium.

First a table (figure, measured, goal) of large targets: the time from choosing the
target to the menu drawn (open) and from F2 to the rebuilt file offered (rebuild), the
median of RUNS, for 200 MB with the font block at the start and at the end (which the
signature search reads whole), and for a sparse 3 GiB target with the block at the
start; the time to the refusal of a 3 GiB target whose block lies past 2^31 - 1, which
the search reads up to there; and what one way of reading a chosen file costs against the other: 200 MB in
1 MiB slices read with await in the page, and with FileReaderSync in a worker.

Then, on the sample target, for each screen (main menu, text preview, glyph picker,
glyph editor) the CPU time of the page's renderer process while nobody touches it, as a
share of one core, then the time from key presses to the changed canvas (the program's
putImageData) and to the next frame the browser draws. Targets: every screen < 1% (the
renderer's own housekeeping, a garbage collection now and then, counts too); no timer
wake-up at all in the menu, the preview and the picker, which wait for a key, and at
most 10 a second in the glyph editor's polling.

Usage: web_page.py WEB_BUILD_DIR FONTBLOCK_TOOL IDLE_SECONDS RUNS
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

from browser import chromium, serve
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WEB, TOOL, SECONDS, RUNS = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
work = tempfile.mkdtemp(prefix='web_page_bench.')
subprocess.run([TOOL, 'sample', os.path.join(work, 'SAMPLE.DAT')], check=True,
               stdout=subprocess.DEVNULL)


BASE = serve(WEB)
profile = os.path.join(work, 'profile')
driver = chromium(profile, 1280, 1000)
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


# --- Large targets.
def make_target(path, size, sample_at):
    """A sparse target of `size` bytes: the sample at offset `sample_at` (negative: at
    the end), zeros elsewhere."""
    with open(path, 'wb') as f:
        f.seek(size - len(SAMPLE) if sample_at < 0 else sample_at)
        f.write(SAMPLE)
        f.truncate(size)


with open(os.path.join(work, 'SAMPLE.DAT'), 'rb') as sample_file:
    SAMPLE = sample_file.read()
LARGE = [('200 MB, block at the start', 'START.DAT', 200 * 1000 * 1000, 0, 200),
         ('200 MB, block at the end', 'END.DAT', 200 * 1000 * 1000, -1, None),
         ('3 GiB, block at the start', 'HUGE.DAT', 3 << 30, 0, None)]
FAR = 'FAR.DAT', 3 << 30, (1 << 31) + 4096  # the block past 2^31 - 1
rows = []


def row(figure, measured, goal):
    rows.append((figure, measured, goal))


def page_state():
    return driver.execute_script(
        "const s = document.getElementById('status'); return [s.dataset.state, s.textContent];")


def until(what, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        got = what()
        if got:
            return got
        time.sleep(0.02)
    return None


def open_and_rebuild(path):
    """Opens `path` on the page, presses F2 and then Escape; returns the milliseconds from
    choosing it to the menu drawn and from F2 to the rebuilt file offered, or the page's
    status line where it got no further."""
    driver.execute_script('window.benchLarge.menu = 0; window.benchLarge.offered = 0;')
    driver.find_element(By.ID, 'target').send_keys(path)
    if not until(lambda: driver.execute_script('return window.benchLarge.menu'), 120):
        return page_state()[1]
    press(Keys.F2)
    if not until(lambda: driver.execute_script('return window.benchLarge.offered'), 120):
        return page_state()[1]
    times = driver.execute_script('const b = window.benchLarge;'
                                  'return [b.menu - b.change, b.offered - b.key];')
    press(Keys.ESCAPE)
    until(lambda: page_state()[0] == 'ended', 30)
    return times


LARGE_HOOKS = '''
    window.benchLarge = {change: 0, menu: 0, key: 0, offered: 0};
    window.addEventListener('change', () => { benchLarge.change = performance.now(); }, true);
    window.addEventListener('keydown', () => { benchLarge.key = performance.now(); }, true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      if (this.canvas.id === 'screen' && args[0].width === 320 && !benchLarge.menu)
        benchLarge.menu = performance.now();
    };
    const createURL = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      if (!benchLarge.offered) benchLarge.offered = performance.now();
      return createURL(blob);
    };'''


def large_targets():
    driver.execute_script(LARGE_HOOKS)
    for figure, name, size, sample_at, goal in LARGE:
        path = os.path.join(work, name)
        make_target(path, size, sample_at)
        opened, rebuilt = [], []
        failed = None
        for _ in range(RUNS):
            got = open_and_rebuild(path)
            if isinstance(got, str):
                failed = got
                break
            opened.append(got[0])
            rebuilt.append(got[1])
        os.remove(path)
        if failed is not None:
            row(figure + ': open and rebuild', 'fails: ' + failed, 'works')
            continue
        for what, samples in [('open', opened), ('rebuild', rebuilt)]:
            median = sorted(samples)[len(samples) // 2]
            row('%s: %s' % (figure, what), '%.0f ms' % median,
                '< %d ms' % goal if goal else 'works')
    refusal()
    reading_ways()


def refusal():
    """The start-up's refusal of a block past 2^31 - 1: its time, once, and whether the
    page shows the codec's message with exit status 1."""
    name, size, sample_at = FAR
    path = os.path.join(work, name)
    make_target(path, size, sample_at)
    start = time.monotonic()
    driver.find_element(By.ID, 'target').send_keys(path)
    ended = until(lambda: page_state()[0] == 'ended', 120)
    seconds = time.monotonic() - start
    os.remove(path)
    said = driver.execute_script(
        "return document.getElementById('messages').textContent"
        ".includes('the furthest the font block format can address') &&"
        " document.getElementById('status').dataset.exitStatus === '1';")
    outcome = '' if ended and said else ', without the refusal: ' + page_state()[1]
    row('3 GiB, block past 2^31 - 1: refused', '%.1f s%s' % (seconds, outcome),
        "the codec's refusal")


READING_WAYS = '''const done = arguments[arguments.length - 1];
    const file = document.getElementById('benchFile').files[0];
    const runs = arguments[0], piece = 1 << 20;
    const code = 'onmessage = (e) => { const f = e.data, r = new FileReaderSync();' +
        ' const t = performance.now(); for (let at = 0; at < f.size; at += ' + piece + ')' +
        ' r.readAsArrayBuffer(f.slice(at, at + ' + piece + '));' +
        ' postMessage(performance.now() - t); };';
    const worker = new Worker(URL.createObjectURL(new Blob([code], {type: 'text/javascript'})));
    const inWorker = () => new Promise((resolve) => {
      worker.onmessage = (e) => resolve(e.data);
      worker.postMessage(file);
    });
    (async () => {
      const awaited = [], synchronous = [];
      for (let k = 0; k < runs; k++) {
        const t = performance.now();
        for (let at = 0; at < file.size; at += piece) await file.slice(at, at + piece).arrayBuffer();
        awaited.push(performance.now() - t);
        synchronous.push(await inWorker());
      }
      const median = (v) => v.sort((a, b) => a - b)[v.length >> 1];
      done([median(awaited), median(synchronous)]);
    })().catch((e) => done(String(e)));'''


def reading_ways():
    """200 MB read in 1 MiB slices, with await in the page and with FileReaderSync in a
    worker, the median of RUNS each."""
    path = os.path.join(work, 'READ.DAT')
    with open(path, 'wb') as f:
        f.truncate(200 * 1000 * 1000)
    driver.execute_script('''const i = document.createElement('input');
        i.type = 'file'; i.id = 'benchFile'; document.body.append(i);''')
    driver.find_element(By.ID, 'benchFile').send_keys(path)
    times = driver.execute_async_script(READING_WAYS, RUNS)
    os.remove(path)
    if isinstance(times, str):
        row('200 MB read in 1 MiB slices', 'fails: ' + times, '')
        return
    row('200 MB read in 1 MiB slices, await in the page', '%.0f ms' % times[0], '(for comparison)')
    row('200 MB read in 1 MiB slices, FileReaderSync in a worker', '%.0f ms' % times[1],
        '(for comparison)')


def print_rows():
    print('| figure | measured | goal |')
    print('| --- | --- | --- |')
    for figure, measured, goal in rows:
        print('| %s | %s | %s |' % (figure, measured, goal))
    sys.stdout.flush()


try:
    driver.get(BASE + 'index.html')
    for _ in range(100):
        if driver.execute_script("return document.getElementById('status').dataset.state") == 'idle':
            break
        time.sleep(0.1)
    driver.set_script_timeout(300)
    large_targets()
    print_rows()
    if SECONDS <= 0:
        raise SystemExit(status)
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
    shutil.rmtree(work, ignore_errors=True)
sys.exit(status)
