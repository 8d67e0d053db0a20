"""The editor's page in a real browser: build-web served on 127.0.0.1 to headless
Chromium, driven with real key presses and pointer moves through chromedriver, and
checked against fontblock-tool play: the canvas's picture pixel for pixel against
play's snaps of the same events (a fast stroke's every cell too), the downloads byte
for byte against the files play writes, the exit statuses and messages, the browser's
shortcuts kept from the browser, the 4:3 toggle, a restart, large targets (200 MB, and
3 GiB, past what the program's memory could hold) and a target changed on the disk after
it was chosen.

Usage: PYTHONPATH=tools tests/web/web_page_test.py WEB_BUILD_DIR FONTBLOCK_TOOL
(tests/web/web_page_test.sh runs it so; tools/ holds the fontcheck module)
"""

import base64
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

import browser
from browser import Failure, check, chromium, eventually, serve
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import fontcheck

WEB, TOOL = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix='web_page_test.')


# --- PNG files (8-bit RGB or RGBA, not interlaced), as play and the browser write them,
# read by the checkers' shared reader in tools/.
def read_png(data):
    try:
        return fontcheck.read_png(data)
    except fontcheck.PngError as e:
        raise Failure(str(e))


def png_file(path):
    with open(path, 'rb') as f:
        return read_png(f.read())


def with_cursor_tip(picture):
    """The picture with the driver's cursor at the bottom right corner, where only the
    black tip of the arrow, pixel (319, 199), is left on the picture."""
    width, height, rgb = picture
    at = 3 * (width * height - 1)
    return width, height, rgb[:at] + b'\0\0\0'


def differences(got, want):
    gw, gh, g = got
    ww, wh, w = want
    if (gw, gh) != (ww, wh):
        return ['%dx%d, expected %dx%d' % (gw, gh, ww, wh)]
    out = []
    for i in range(0, len(w), 3):
        if g[i:i + 3] != w[i:i + 3]:
            out.append('pixel (%d, %d) is %s, expected %s'
                       % (i // 3 % gw, i // 3 // gw, g[i:i + 3].hex(), w[i:i + 3].hex()))
            if len(out) == 5:
                break
    return out


# --- The references: what fontblock-tool play shows and writes for the same events.
def put(folder, files):
    """Writes `files` into `folder`: name -> bytes, or a function that writes the file
    at the path it is given."""
    for file_name, data in files.items():
        path = os.path.join(folder, file_name)
        if callable(data):
            data(path)
            continue
        with open(path, 'wb') as f:
            f.write(data)


def play(name, script, files, status=0):
    """Plays `script` on the first of `files` (as put takes them) in a folder of its own
    holding them, which must end with `status`; returns the folder."""
    folder = os.path.join(WORK, name)
    os.mkdir(folder)
    put(folder, files)
    target = next(iter(files))
    with open(os.path.join(folder, 'script.txt'), 'w') as f:
        f.write(script)
    done = subprocess.run([TOOL, 'play', target, 'script.txt'], cwd=folder,
                          capture_output=True, text=True)
    check(done.returncode == status,
          'play of %s: status %d: %s' % (name, done.returncode, done.stderr))
    return folder


def read(path):
    with open(path, 'rb') as f:
        return f.read()


subprocess.run([TOOL, 'sample', os.path.join(WORK, 'SAMPLE.DAT')], check=True,
               stdout=subprocess.DEVNULL)
SAMPLE = read(os.path.join(WORK, 'SAMPLE.DAT'))

# A fast stroke in the glyph editor: the glyph widened to 15 columns, a press in cell
# (0, 6), one move straight to cell (14, 6) and the release there. Painting it, the
# program must see every cell between; play is given them one by one.
STROKE_ROW, STROKE_CELLS = 6, 15


def stroke_cell(column):
    """Cell `column` of the stroke's row: its driver point and its canvas point at 3x,
    a third into picture pixel (24 + 8 * column, 84 + 8 * row)."""
    x, y = 24 + 8 * column, 84 + 8 * STROKE_ROW
    return (2 * x, y), (3 * x + 1, 3 * y + 1)


WIDENINGS = STROKE_CELLS - 4  # the sample's first glyph is 4 columns wide
STROKE_SCRIPT = 'key Right\n' * WIDENINGS + ''.join(
    'mouse %d %d left\n' % stroke_cell(c)[0] for c in range(STROKE_CELLS)) + \
    'mouse %d %d\nmouse 638 199\n' % stroke_cell(STROKE_CELLS - 1)[0]

# The first session: the menu, the preview with typed text (and the keys the browser
# would take: F1, F3, Backspace), the picker, a pixel painted in the glyph editor's top
# left cell, picture pixel (24, 84), the pointer then at the bottom right, the stroke,
# the dump.
MAIN = play('main', '''snap menu.png
key F5
text Hello
key Backspace
key F1
key F3
snap preview.png
key R
snap picker.png
key Right
key Enter
key Esc
snap menu-again.png
key >
mouse 48 84 left
mouse 48 84
mouse 638 199
snap editor.png
''' + STROKE_SCRIPT + '''snap stroke.png
key Esc
key Shift+F2
key Esc
expect-exit 0
''', {'SAMPLE.DAT': SAMPLE})
DUMP_A = read(os.path.join(MAIN, 'SAMPLE.ppm'))
# A dump whose name length is above 16 is refused with a notice.
BAD_DUMP = bytes([17, ord('Z')]) + DUMP_A[2:]
NOTICE = play('notice', 'key Shift+F3\nsnap notice.png\nkey Space\nkey Esc\nexpect-exit 0\n',
              {'SAMPLE.DAT': SAMPLE, 'SAMPLE.ppm': BAD_DUMP})
# Another edit's dump, given through the page, loaded and rebuilt.
EDIT = play('edit', 'key >\nmouse 80 100 left\nmouse 80 100\nkey Esc\nkey Shift+F2\nkey Esc\n'
            'expect-exit 0\n', {'SAMPLE.DAT': SAMPLE})
DUMP_B = read(os.path.join(EDIT, 'SAMPLE.ppm'))
check(DUMP_B != DUMP_A, 'the two edits give the same dump; pick cells they change')
# A missing dump: the file failure is a notice, and the menu goes on.
MISSING = play('missing', 'key Shift+F3\nsnap missing.png\nkey Space\nkey Esc\nexpect-exit 0\n',
               {'OTHER.DAT': SAMPLE})
LOAD = play('load', 'key Shift+F3\nkey F2\nkey Esc\nexpect-exit 0\n',
            {'SAMPLE.DAT': SAMPLE, 'SAMPLE.ppm': DUMP_B})
# A large target: the sample followed by zeros up to 200 MB.
LARGE_BYTES = 200 * 1000 * 1000


def make_large(path):
    with open(path, 'wb') as f:
        f.write(SAMPLE)
        f.truncate(LARGE_BYTES)


LARGE = play('large', 'key F2\nkey Esc\nexpect-exit 0\n', {'LARGE.DAT': make_large})
# A target with 80 MiB more of 0xFF filler behind its header chain, which its rebuilt
# file writes anew: a file holding that many new bytes is stored before it is offered.
CHAIN_END = 8980  # the sample's (fontblock-tool info)
check(SAMPLE[CHAIN_END:CHAIN_END + 16] == b'\xff' * 16, 'the sample has no filler at %d' % CHAIN_END)


def make_filler(path):
    with open(path, 'wb') as f:
        f.write(SAMPLE[:CHAIN_END])
        f.write(b'\xff' * (80 << 20))
        f.write(SAMPLE[CHAIN_END:])


FILLER = play('filler', 'key F2\nkey Esc\nexpect-exit 0\n', {'FILLER.DAT': make_filler})
ZERO = play('zero', 'snap zero.png\nexpect-exit 1\n', {'ZERO.DAT': bytes(1000)}, status=1)

# A 3 GiB target, sparse: the sample, zeros, and marks past 1, 2 and 4 GiB and at the
# end, which its rebuilt file must keep where they are. Rebuilt, it is the sample's
# rebuilt file (the start of play's LARGE.new) followed by the rest of the target.
HUGE_BYTES = 3 << 30
HUGE_MARKS = {(1 << 30) + 3: b'one GiB', (1 << 31) + 5: b'two GiB', (1 << 31) + (1 << 30): b'1.5',
              HUGE_BYTES - 8: b'the end!'}


def make_huge(path):
    with open(path, 'wb') as f:
        f.write(SAMPLE)
        for at, mark in HUGE_MARKS.items():
            f.seek(at)
            f.write(mark)
        f.truncate(HUGE_BYTES)


# And one whose block lies past 2^31 - 1, which the start-up refuses as everywhere.
FAR_AT = (1 << 31) + 4096


def make_far(path):
    with open(path, 'wb') as f:
        f.seek(FAR_AT)
        f.write(SAMPLE)
        f.truncate(HUGE_BYTES)


FAR = play('far', 'snap far.png\nexpect-exit 1\n', {'FAR.DAT': make_far}, status=1)
with open(os.path.join(LARGE, 'LARGE.new'), 'rb') as large_new:
    HUGE_NEW_START = large_new.read(len(SAMPLE) + 4096)

FILES = os.path.join(WORK, 'chosen')
os.mkdir(FILES)
put(FILES, {'SAMPLE.DAT': SAMPLE, 'OTHER.DAT': SAMPLE, 'ZERO.DAT': bytes(1000),
            'BAD.ppm': BAD_DUMP, 'EDITED.ppm': DUMP_B, 'LARGE.DAT': make_large,
            'HUGE.DAT': make_huge, 'FAR.DAT': make_far, 'FILLER.DAT': make_filler,
            'CHANGED.DAT': SAMPLE})


def crc32_of_file(path):
    crc = 0
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 24), b''):
            crc = zlib.crc32(block, crc)
    return crc


# --- The page.
BASE = serve(WEB)
driver = chromium(os.path.join(WORK, 'profile'), 1280, 1000)


def js(script, *args):
    return driver.execute_script(script, *args)


def canvas():
    got = js('''const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
        return [c.width, c.height, btoa(s)];''')
    return got[0], got[1], base64.b64decode(got[2])


def expect_canvas(picture, what):
    if not eventually(lambda: not differences(canvas(), picture)):
        raise Failure('the canvas does not show %s: %s'
                      % (what, '; '.join(differences(canvas(), picture))))


def status():
    return js('''const s = document.getElementById('status');
                 return [s.dataset.state, s.dataset.exitStatus || '', s.textContent];''')


def expect_ended(code, what):
    eventually(lambda: status()[:2] == ['ended', str(code)])
    state, exit_status, text = status()
    check(state == 'ended' and exit_status == str(code),
          '%s: the page says "%s", expected exit status %d' % (what, text, code))


def messages():
    return driver.find_element(By.ID, 'messages').text


def offer_number(name):
    return js('''const a = document.querySelector('#downloads a[download="' + arguments[0] + '"]');
                 return a ? Number(a.parentElement.dataset.offer) : 0;''', name)


def download(name):
    return browser.download(driver, '#downloads a[download="%s"]' % name)


def download_crc32(name):
    """The size and CRC-32 of a download, computed in the page: a large one is not
    handed over whole."""
    return driver.execute_async_script('''const done = arguments[arguments.length - 1];
        const a = document.querySelector('#downloads a[download="' + arguments[0] + '"]');
        const table = new Uint32Array(256);
        for (let n = 0; n < 256; n++) {
          let c = n;
          for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
          table[n] = c >>> 0;
        }
        (async () => {
          const blob = await (await fetch(a.href)).blob();
          let crc = 0xFFFFFFFF;
          for (let at = 0; at < blob.size; at += 1 << 24) {
            const d = new Uint8Array(await blob.slice(at, at + (1 << 24)).arrayBuffer());
            for (let i = 0; i < d.length; i++) crc = table[(crc ^ d[i]) & 0xFF] ^ (crc >>> 8);
          }
          done([blob.size, (crc ^ 0xFFFFFFFF) >>> 0]);
        })().catch((e) => done(String(e)));''', name)


def download_pieces(name, pieces):
    """The size of a download and its bytes at `pieces` (offset, length), read in the
    page: a large one is not handed over whole."""
    got = driver.execute_async_script('''const done = arguments[arguments.length - 1];
        const a = document.querySelector('#downloads a[download="' + arguments[0] + '"]');
        (async () => {
          const blob = await (await fetch(a.href)).blob();
          const out = [blob.size];
          for (const [at, length] of arguments[1]) {
            const d = new Uint8Array(await blob.slice(at, at + length).arrayBuffer());
            let s = '';
            for (let i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
            out.push(btoa(s));
          }
          done(out);
        })().catch((e) => done([String(e)]));''', name, pieces)
    return got[0], [base64.b64decode(b) for b in got[1:]]


def expect_download(name, before, data, what):
    check(eventually(lambda: offer_number(name) > before),
          '%s: %s was not offered' % (what, name))
    got = download(name)
    check(got == data, '%s: the download %s (%d bytes) differs from play\'s (%d bytes)'
          % (what, name, len(got), len(data)))
    item = driver.find_element(By.CSS_SELECTOR, '#downloads a[download="%s"]' % name)
    listed = item.find_element(By.XPATH, '..').text
    check(listed == '%s %d bytes' % (name, len(data)), 'the list says "%s"' % listed)


def choose(input_id, file_name):
    driver.find_element(By.ID, input_id).send_keys(os.path.join(FILES, file_name))


def focus():
    js("document.getElementById('screen').focus()")


def keys(*sequence):
    """Presses keys on the canvas: a string types it, a tuple of modifiers and a key
    holds them around it."""
    focus()
    chain = ActionChains(driver)
    for k in sequence:
        if isinstance(k, tuple):
            for m in k[:-1]:
                chain.key_down(m)
            chain.send_keys(k[-1])
            for m in reversed(k[:-1]):
                chain.key_up(m)
        else:
            chain.send_keys(k)
    chain.perform()


def canvas_box():
    return js('''const r = document.getElementById('screen').getBoundingClientRect();
                 return [r.left, r.top, r.width, r.height];''')


def pointer(steps, move_ms=250):
    """Plays pointer steps on the canvas: ('move', x, y) in CSS pixels of the canvas,
    each taking `move_ms` (0: one jump), ('down',), ('up',)."""
    left, top, _, _ = canvas_box()
    actions = ActionBuilder(driver, duration=move_ms)
    for step in steps:
        if step[0] == 'move':
            actions.pointer_action.move_to_location(int(left + step[1]), int(top + step[2]))
        elif step[0] == 'down':
            actions.pointer_action.pointer_down()
        else:
            actions.pointer_action.pointer_up()
    actions.perform()


def canvas_size():
    _, _, width, height = canvas_box()
    return round(width), round(height)


def displayed_at_scale(picture, scale):
    """Whether the page shows `picture` scaled up by `scale` with sharp pixels."""
    shot = read_png(driver.find_element(By.ID, 'screen').screenshot_as_png)
    width, height, rgb = picture
    if shot[:2] != (width * scale, height * scale):
        return False
    for y in range(height * scale):
        row = rgb[3 * width * (y // scale):3 * width * (y // scale + 1)]
        wanted = b''.join(row[3 * (x // scale):3 * (x // scale) + 3] for x in range(width * scale))
        if shot[2][3 * width * scale * y:3 * width * scale * (y + 1)] != wanted:
            return False
    return True


def session():
    driver.get(BASE + 'index.html')
    check(eventually(lambda: status()[0] == 'idle'), 'the page did not load: ' + status()[2])
    # Whether the page kept each key from the browser, seen after the canvas's handler.
    js('''window.notReloaded = true;
          window.keptKeys = [];
          window.addEventListener('keydown', (e) => {
            if (e.defaultPrevented) window.keptKeys.push((e.ctrlKey ? 'Ctrl+' : '') + e.key);
          });''')

    # The menu, at 3x, drawn sharp.
    choose('target', 'SAMPLE.DAT')
    menu = png_file(os.path.join(MAIN, 'menu.png'))
    expect_canvas(menu, "play's menu")
    check(canvas_size() == (960, 600), 'the canvas is %dx%d, expected 960x600' % canvas_size())
    check(displayed_at_scale(menu, 3), 'the page does not show the menu at 3x with sharp pixels')

    # F5 opens the preview (and does not reload the page); the text, Backspace, F1 and
    # F3 reach the program too.
    keys(Keys.F5, 'Hello', Keys.BACKSPACE, Keys.F1, Keys.F3)
    expect_canvas(png_file(os.path.join(MAIN, 'preview.png')), "play's preview with the text")
    keys('R')
    expect_canvas(png_file(os.path.join(MAIN, 'picker.png')), "play's picker")
    keys(Keys.ARROW_RIGHT, Keys.ENTER, Keys.ESCAPE)
    expect_canvas(png_file(os.path.join(MAIN, 'menu-again.png')), 'the menu after the picker')

    # The glyph editor: a click on its top left cell, the pointer then at the bottom
    # right corner, where the cursor leaves its tip on the picture.
    keys('>')
    pointer([('move', 73, 253), ('down',), ('up',), ('move', 959, 599)])
    editor = png_file(os.path.join(MAIN, 'editor.png'))
    expect_canvas(with_cursor_tip(editor), "play's editor with the painted pixel")
    # Ctrl+F5 (which would reload the page) offers the picture without the cursor.
    keys((Keys.CONTROL, Keys.F5))
    check(eventually(lambda: offer_number('fontblock-000.png') > 0), 'Ctrl+F5 offered nothing')
    shot = read_png(download('fontblock-000.png'))
    check(not differences(shot, editor), 'the screenshot is not the editor: %s'
          % '; '.join(differences(shot, editor)))
    check(js('return window.notReloaded === true') and len(driver.window_handles) == 1,
          'a key reached the browser: the page was reloaded or another opened')
    kept = js('return window.keptKeys')
    for k in ['F1', 'F3', 'F5', 'Ctrl+F5', 'Backspace']:
        check(k in kept, '%s was not kept from the browser (kept: %s)' % (k, kept))
    check('fontblock: screenshot fontblock-000.png' in messages(),
          'Ctrl+F5 did not name its screenshot: ' + messages())

    # The stroke: the browser reports each of its two moves, to the first cell and from
    # there to the last, as one event; the program paints every cell between, as play
    # does given them one by one.
    keys(Keys.ARROW_RIGHT * WIDENINGS)
    js('''window.strokeMoves = 0;
          window.addEventListener('pointermove', () => window.strokeMoves++);''')
    first, last = stroke_cell(0)[1], stroke_cell(STROKE_CELLS - 1)[1]
    pointer([('move',) + first, ('down',), ('move',) + last, ('up',)], move_ms=0)
    moves = js('return window.strokeMoves')
    check(moves == 2, 'the browser gave the stroke\'s two moves as %d events' % moves)
    pointer([('move', 959, 599)])
    expect_canvas(with_cursor_tip(png_file(os.path.join(MAIN, 'stroke.png'))),
                  "play's row painted cell by cell after one fast move across it")

    before = offer_number('SAMPLE.ppm')
    keys(Keys.ESCAPE, (Keys.SHIFT, Keys.F2))
    expect_download('SAMPLE.ppm', before, DUMP_A, 'Shift+F2 after the edit')
    check('fontblock: wrote SAMPLE.ppm (%d bytes)' % len(DUMP_A) in messages(),
          'Shift+F2 did not name its file under Messages: ' + messages())

    # A dump given through the page: a refused one shows a notice; another edit's dump
    # is loaded and rebuilt.
    choose('dump', 'BAD.ppm')
    check(eventually(lambda: 'Dump file BAD.ppm given as SAMPLE.ppm' in messages()),
          'the dump was not taken: ' + messages())
    keys((Keys.SHIFT, Keys.F3))
    expect_canvas(png_file(os.path.join(NOTICE, 'notice.png')), "play's notice")
    keys(' ')
    expect_canvas(menu, 'the menu after the notice')
    choose('dump', 'EDITED.ppm')
    check(eventually(lambda: 'Dump file EDITED.ppm given as SAMPLE.ppm' in messages()),
          'the dump was not taken: ' + messages())
    before = offer_number('SAMPLE.new')
    keys((Keys.SHIFT, Keys.F3), Keys.F2)
    expect_download('SAMPLE.new', before, read(os.path.join(LOAD, 'SAMPLE.new')),
                    'Shift+F3 and F2 with the dump given')
    check('fontblock: wrote SAMPLE.new (%d bytes)' % len(read(os.path.join(LOAD, 'SAMPLE.new')))
          in messages(), 'F2 did not name its file under Messages: ' + messages())

    # 4:3 from the page's box and from Ctrl+F11.
    driver.find_element(By.ID, 'aspect').click()
    check(eventually(lambda: canvas_size() == (960, 720)), '4:3 made the canvas %dx%d' % canvas_size())
    keys((Keys.CONTROL, Keys.F11))
    check(eventually(lambda: canvas_size() == (960, 600)),
          'Ctrl+F11 made the canvas %dx%d' % canvas_size())

    keys(Keys.ESCAPE)
    expect_ended(0, 'Escape in the menu')
    check(driver.find_element(By.ID, 'restart').is_displayed(), 'no restart offered')

    # A restart, then Ctrl+C.
    driver.find_element(By.ID, 'restart').click()
    check(eventually(lambda: status()[0] == 'running'), 'the restart did not start the program')
    expect_canvas(menu, 'the menu after the restart')
    keys((Keys.CONTROL, 'c'))
    expect_ended(255, 'Ctrl+C')
    check('^C' in messages(), 'Ctrl+C did not echo ^C on the page')

    # Another target, without a dump: Shift+F3 is a file failure, shown as a notice;
    # one key returns to the menu.
    choose('target', 'OTHER.DAT')
    expect_canvas(menu, 'the menu of the second target')
    keys((Keys.SHIFT, Keys.F3))
    expect_canvas(png_file(os.path.join(MISSING, 'missing.png')), "play's notice of a missing dump")
    check(status()[0] == 'running', 'the program ended at a missing dump')
    check(eventually(lambda: 'fontblock: there is no dump file OTHER.ppm yet: choose one with'
                     ' Dump file' in messages()),
          'Shift+F3 without a dump did not say how to give one: ' + messages())
    keys(Keys.SPACE)
    expect_canvas(menu, 'the menu after the notice')
    keys(Keys.ESCAPE)
    expect_ended(0, 'Escape after the notice')

    # A dump chosen before the target is the target's dump once it starts.
    choose('dump', 'EDITED.ppm')
    check(eventually(lambda: 'Dump file EDITED.ppm kept for the program' in messages()),
          'the dump chosen before the target was not kept: ' + messages())
    choose('target', 'OTHER.DAT')
    check(eventually(lambda: 'Dump file EDITED.ppm given as OTHER.ppm' in messages()),
          'the kept dump was not given to the target: ' + messages())
    expect_canvas(menu, 'the menu with the kept dump')
    before = offer_number('OTHER.new')
    keys((Keys.SHIFT, Keys.F3), Keys.F2)
    expect_download('OTHER.new', before, read(os.path.join(LOAD, 'SAMPLE.new')),
                    'Shift+F3 and F2 with the dump chosen before the target')
    keys(Keys.ESCAPE)
    expect_ended(0, 'Escape after the kept dump')

    # A target without a block: the start-up message in text mode, status 1.
    choose('target', 'ZERO.DAT')
    expect_canvas(png_file(os.path.join(ZERO, 'zero.png')), "play's start-up message")
    expect_ended(1, 'a target without a block')
    check('No font block' in messages(), 'the start-up message is not on the page')

    # A 200 MB target opens and rebuilds; so does the target with 80 MiB of filler,
    # whose rebuild is stored before it is offered.
    for name, folder, what in [('LARGE', LARGE, 'the large target'),
                               ('FILLER', FILLER, 'the target with much filler')]:
        choose('target', name + '.DAT')
        expect_canvas(menu, 'the menu of ' + what)
        keys(Keys.F2)
        rebuilt = name + '.new'
        check(eventually(lambda: offer_number(rebuilt) > 0, 60), 'F2 offered no ' + rebuilt)
        want = [os.path.getsize(os.path.join(folder, rebuilt)),
                crc32_of_file(os.path.join(folder, rebuilt))]
        got = download_crc32(rebuilt)
        check(got == want, '%s (size, CRC-32) is %s, play wrote %s' % (rebuilt, got, want))
        keys(Keys.ESCAPE)
        expect_ended(0, 'Escape on ' + what)

    # A 3 GiB target opens and rebuilds: its rebuilt file is the sample's followed by
    # the rest of the target, its marks where they were.
    choose('target', 'HUGE.DAT')
    expect_canvas(menu, 'the menu of the 3 GiB target')
    keys(Keys.F2)
    check(eventually(lambda: offer_number('HUGE.new') > 0, 60), 'F2 offered no HUGE.new')
    check('fontblock: wrote HUGE.new (%d bytes)' % HUGE_BYTES in messages(),
          'F2 did not name the 3 GiB file under Messages: ' + messages())
    pieces = [(0, len(HUGE_NEW_START))] + [(at - 16, 32) for at in HUGE_MARKS]
    pieces[-1] = (HUGE_BYTES - 32, 32)
    size, got = download_pieces('HUGE.new', pieces)
    check(size == HUGE_BYTES, 'HUGE.new is %s bytes, expected %d' % (size, HUGE_BYTES))
    with open(os.path.join(FILES, 'HUGE.DAT'), 'rb') as huge:
        want = [HUGE_NEW_START]
        for at, length in pieces[1:]:
            huge.seek(at)
            want.append(huge.read(length))
    for (at, length), g, w in zip(pieces, got, want):
        check(g == w, 'HUGE.new differs from the target\'s rebuild at %d..%d' % (at, at + length))
    keys(Keys.ESCAPE)
    expect_ended(0, 'Escape on the 3 GiB target')
    # The search reads 2 GiB through the page to find the block past 2^31 - 1.
    choose('target', 'FAR.DAT')
    check(eventually(lambda: status()[0] == 'ended', 60), 'FAR.DAT was not refused: ' + status()[2])
    expect_canvas(png_file(os.path.join(FAR, 'far.png')), "play's refusal of a block past 2^31 - 1")
    expect_ended(1, 'a block past 2^31 - 1')
    check('the furthest the font block format can address' in messages(),
          'the refusal is not on the page: ' + messages())

    # A target changed on the disk after it was chosen: the browser no longer reads it,
    # and F2 is a file failure, shown as a notice; one key returns to the menu.
    choose('target', 'CHANGED.DAT')
    expect_canvas(menu, 'the menu of the target about to change')
    with open(os.path.join(FILES, 'CHANGED.DAT'), 'r+b') as changed:
        changed.truncate(len(SAMPLE) // 2)
    keys(Keys.F2)
    check(eventually(lambda: differences(canvas(), menu)), 'F2 on the changed target showed nothing')
    check(status()[0] == 'running', 'the program ended at the changed target: ' + status()[2])
    check(offer_number('CHANGED.new') == 0, 'F2 offered a rebuild of the changed target')
    keys(Keys.SPACE)
    expect_canvas(menu, 'the menu after the file failure')
    keys(Keys.ESCAPE)
    expect_ended(0, 'Escape after the file failure')


try:
    session()
    print('web_page_test: all checks passed')
except Failure as failure:
    print('web_page_test: FAIL: %s' % failure, file=sys.stderr)
    sys.exit(1)
finally:
    driver.quit()
    shutil.rmtree(WORK, ignore_errors=True)
