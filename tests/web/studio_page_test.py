"""The studio page in a real browser: build-web served on 127.0.0.1 to headless
Chromium, used as a person uses it (the file input, clicks on the grid, strokes of the
pointer on the glyph canvas, the buttons by their names, the keys) and checked against
fontblock-tool doing the same edits: every saved file byte for byte, the pixels of a
stroke through the BDF export, the preview's picture against render's, the room
against info. Then the page's work brought back after a reload, the layout at two
window sizes, and screenshots of each, left in the test's folder to look at.

Usage: tests/web/studio_page_test.py WEB_BUILD_DIR FONTBLOCK_TOOL
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import fontcheck
from browser import Failure, check, chromium, download, eventually, serve

WEB, TOOL = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix='studio_page_test.')
# The screenshots, to look at: beside the test's build (ctest runs it in build/tests/web).
SHOTS = os.path.join(os.getcwd(), 'studio-screenshots')
os.makedirs(SHOTS, exist_ok=True)
SAMPLE = os.path.join(WORK, 'SAMPLE.DAT')


def tool(*args, cwd=WORK):
    done = subprocess.run([TOOL, *args], cwd=cwd, capture_output=True)
    check(done.returncode == 0, 'fontblock-tool %s: %s' % (' '.join(args), done.stderr.decode()))
    return done.stdout.decode()


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


subprocess.run([TOOL, 'sample', SAMPLE], check=True, capture_output=True)
INFO = json.loads(tool('info', '--json', SAMPLE))


def reference(name, steps):
    """SAMPLE.DAT after `steps` (lists of arguments, TARGET given as {}), each on the
    rebuilt file of the one before, in a folder of its own; returns the folder, which
    holds the result as SAMPLE.DAT."""
    folder = os.path.join(WORK, name)
    os.mkdir(folder)
    write(os.path.join(folder, 'SAMPLE.DAT'), read(SAMPLE))
    for step in steps:
        tool(*[a.replace('{}', 'SAMPLE.DAT') for a in step], '--out', 'next.new', cwd=folder)
        os.replace(os.path.join(folder, 'next.new'), os.path.join(folder, 'SAMPLE.DAT'))
    return folder


def exported(folder, font, fmt='bdf', *options):
    """What fontblock-tool export writes of `font` of the folder's SAMPLE.DAT."""
    out = os.path.join(folder, 'export-' + fmt)
    tool('export', 'SAMPLE.DAT', out, '--format', fmt, '--font', str(font), *options, cwd=folder)
    name = {'bdf': 'font%d.bdf', 'psf': 'font%d.psf', 'png': 'font%d.png',
            'sheet': 'font%d.sheet.png'}[fmt] % font
    return read(os.path.join(out, name))


def bdf_glyphs(data):
    """code -> (DWIDTH, BITMAP rows) of a BDF file."""
    glyphs = {}
    code = width = None
    rows = None
    for line in data.decode('latin-1').splitlines():
        word = line.split()
        if not word:
            continue
        if word[0] == 'ENCODING':
            code = int(word[1])
        elif word[0] == 'DWIDTH':
            width = int(word[1])
        elif word[0] == 'BITMAP':
            rows = []
        elif word[0] == 'ENDCHAR':
            glyphs[code] = (width, rows)
            rows = None
        elif rows is not None:
            rows.append(int(word[0], 16))
    return glyphs


# --- The page.
BASE = serve(WEB)
driver = chromium(os.path.join(WORK, 'profile'), 1280, 800)


def js(script, *args):
    return driver.execute_script(script, *args)


def status():
    return driver.find_element(By.ID, 'status').text


def failed():
    return 'failed' in driver.find_element(By.ID, 'status').get_attribute('class')


def button(name):
    """The button whose accessible name starts with `name`."""
    found = js('''return [...document.querySelectorAll('button')].find((b) =>
        !b.closest('[hidden]') &&
        (b.getAttribute('aria-label') || b.textContent).trim().startsWith(arguments[0]));''', name)
    check(found is not None, 'no button named "%s"' % name)
    return found


def press(name):
    button(name).click()


def cell(font, code):
    return driver.find_element(By.CSS_SELECTOR,
                               '#grid .cell[data-font="%d"][data-code="0x%04X"]' % (font, code))


def tab(font):
    driver.find_element(By.CSS_SELECTOR, '#font-tabs [data-font="%d"]' % font).click()


def open_file(path):
    previous = js('return window.fontblockStudio && window.fontblockStudio.view.doc;')
    field = driver.find_element(By.ID, 'open')
    field.send_keys(path)
    name = os.path.basename(path)
    check(eventually(lambda: name in status()), 'opening %s: the page says "%s"' % (name, status()))
    js('document.getElementById("open").value = "";')
    return previous


def history():
    return js('''return [...document.querySelectorAll('#history li')].map((li) =>
        [li.textContent, li.classList.contains('undone')]);''')


def saved(label, name):
    """Presses the button `label` and returns the download it offers as `name`."""
    before = js('''const a = document.querySelector('#downloads a[download="' + arguments[0] + '"]');
                   return a ? a.href : '';''', name)
    press(label)
    check(eventually(lambda: js('''const a = document.querySelector(
              '#downloads a[download="' + arguments[0] + '"]');
              return a && a.href !== arguments[1];''', name, before)),
          '%s: %s was not offered (the page says "%s")' % (label, name, status()))
    return download(driver, '#downloads a[download="%s"]' % name)


def expect_same(got, want, what):
    check(got == want, '%s: the page\'s file (%d bytes) differs from the tool\'s (%d bytes)'
          % (what, len(got), len(want)))


def ready():
    driver.get(BASE + 'studio.html')
    check(eventually(lambda: not driver.find_element(By.ID, 'open').get_property('disabled'), 30),
          'the studio did not start: "%s"' % status())


def screenshot(name):
    path = os.path.join(SHOTS, name)
    driver.save_screenshot(path)
    return path


def glyph_canvas_point(x, y):
    """Where on the screen the middle of glyph pixel (x, y) of the canvas lies."""
    return js('''const c = document.getElementById('glyph-canvas');
        const r = c.getBoundingClientRect();
        const cell = Number(c.dataset.cell);
        return [r.left + c.clientLeft + (arguments[0] + 0.5) * cell,
                r.top + c.clientTop + (arguments[1] + 0.5) * cell];''', x, y)


def stroke(points, button_kind=MouseButton.LEFT):
    """A press at the first point, one fast move to each of the others, a release."""
    js('document.getElementById("glyph-canvas").scrollIntoView({block: "center"});')
    actions = ActionBuilder(driver, duration=0)
    x, y = glyph_canvas_point(*points[0])
    actions.pointer_action.move_to_location(int(x), int(y))
    actions.pointer_action.pointer_down(button_kind)
    for point in points[1:]:
        x, y = glyph_canvas_point(*point)
        actions.pointer_action.move_to_location(int(x), int(y))
    actions.pointer_action.pointer_up(button_kind)
    actions.perform()


def keys(*sequence):
    chain = ActionChains(driver)
    for key in sequence:
        if isinstance(key, tuple):
            for k in key[:-1]:
                chain.key_down(k)
            chain.send_keys(key[-1])
            for k in reversed(key[:-1]):
                chain.key_up(k)
        else:
            chain.send_keys(key)
    chain.perform()


# The contrast of each element's own text with the first opaque background behind it
# (WCAG's relative luminance); disabled controls are left out, as WCAG leaves them.
CONTRAST_CHECK = '''
  const rgb = (text) => text.match(/[\\d.]+/g).map(Number);
  const luminance = ([r, g, b]) => [r, g, b].map((v) => {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const background = (element) => {
    for (let e = element; e; e = e.parentElement) {
      const c = rgb(getComputedStyle(e).backgroundColor);
      if (c.length < 4 || c[3] > 0) return c.slice(0, 3);
    }
    return [255, 255, 255];
  };
  const low = [];
  for (const e of document.querySelectorAll('body *')) {
    if (e.disabled || e.closest('[disabled]') || !e.getClientRects().length) continue;
    const own = [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
    const field = e.matches('input:not([type=checkbox]):not([type=file]), select');
    if (!own && !field) continue;
    const a = luminance(rgb(getComputedStyle(e).color));
    const b = luminance(background(e));
    const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    if (ratio < 4.5) low.push(e.tagName + '#' + e.id + '.' + e.className + ' ' + ratio.toFixed(2));
  }
  return low;'''


def test_opening():
    # Each page links to the other.
    driver.get(BASE + 'index.html')
    driver.find_element(By.ID, 'studio-link').click()
    check(eventually(lambda: driver.current_url.endswith('/studio.html')),
          'the classic page\'s link leads to %s' % driver.current_url)
    driver.find_element(By.ID, 'classic-link').click()
    check(eventually(lambda: driver.current_url.endswith('/index.html')),
          'the studio\'s link leads to %s' % driver.current_url)
    ready()
    junk = os.path.join(WORK, 'junk.bin')
    write(junk, bytes(range(256)) * 2)
    driver.find_element(By.ID, 'open').send_keys(junk)
    check(eventually(failed), 'a file that is no target: the page says "%s"' % status())
    said = subprocess.run([TOOL, 'info', 'junk.bin'], cwd=WORK, capture_output=True,
                          text=True).stderr.strip()
    check(said.endswith(status()), 'a file that is no target: the page says "%s", the tool "%s"'
          % (status(), said))

    # A file dropped on the page opens as one chosen.
    js('''const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
          const drop = new DataTransfer();
          drop.items.add(new File([bytes], 'DROPPED.DAT'));
          document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: drop, bubbles: true}));''',
       base64.b64encode(read(SAMPLE)).decode())
    check(eventually(lambda: status() == 'Opened DROPPED.DAT'), 'a dropped file: "%s"' % status())

    open_file(SAMPLE)
    tabs = js('''return [...document.querySelectorAll('#font-tabs [role=tab]')].map(
        (t) => t.textContent);''')
    check(tabs == ['Font %d %s' % (f, font['name']) for f, font in enumerate(INFO['fonts'])],
          'the font tabs are %s' % tabs)
    for f, font in enumerate(INFO['fonts']):
        tab(f)
        codes = js('''return [...document.querySelectorAll('#grid .cell')].map((c) =>
            [Number(c.dataset.font), c.dataset.code]);''')
        check(codes == [[f, '0x%04X' % g['code']] for g in font['glyphs']],
              'font %d: the grid holds %s...' % (f, codes[:3]))
        facts = driver.find_element(By.ID, 'font-info').text
        check('%d glyphs' % font['glyphCount'] in facts and
              '%d bytes in the block' % font['blockBytes'] in facts,
              'font %d: the page says "%s"' % (f, facts))
    room = driver.find_element(By.ID, 'room').text
    check('Room left in the block: %d bytes' % INFO['roomToGrow'] in room, 'the room: "%s"' % room)


def test_transforms_undo_and_saves():
    open_file(SAMPLE)
    tab(0)
    cell(0, 0x41).click()
    ActionChains(driver).key_down(Keys.SHIFT).click(cell(0, 0x43)).key_up(Keys.SHIFT).perform()
    selected = js('''return [...document.querySelectorAll('#grid .cell[aria-selected=true]')].map(
        (c) => c.dataset.code);''')
    check(selected == ['0x0041', '0x0042', '0x0043'], 'Shift+click selected %s' % selected)
    press('Flip horizontally')
    cell(0, 0x48).click()
    ActionChains(driver).key_down(Keys.CONTROL).click(cell(0, 0x4A)).key_up(Keys.CONTROL).perform()
    press('Bold')
    press('Shift down')
    press('Invert')
    check([name for name, _ in history()] ==
          ['Flip horizontally 3 glyphs', 'Bold 2 glyphs', 'Shift down 2 glyphs', 'Invert 2 glyphs'],
          'the history: %s' % history())
    # Undo twice by button and key, redo by both redo keys.
    press('Undo')
    driver.find_element(By.ID, 'grid').click()
    keys((Keys.CONTROL, 'z'))
    check([undone for _, undone in history()] == [False, False, True, True],
          'after two undos: %s' % history())
    keys((Keys.CONTROL, Keys.SHIFT, 'z'))
    keys((Keys.CONTROL, 'y'))
    check([undone for _, undone in history()] == [False] * 4, 'after two redos: %s' % history())
    # A click on a step undoes back to it, another redoes up to the last.
    steps = driver.find_elements(By.CSS_SELECTOR, '#history .step')
    steps[1].click()
    check([undone for _, undone in history()] == [False, False, True, True],
          'after a click on step 2: %s' % history())
    driver.find_elements(By.CSS_SELECTOR, '#history .step')[3].click()
    check([undone for _, undone in history()] == [False] * 4, 'after a click on step 4: %s' % history())

    steps = [['glyph', '{}', '--font', '0', 'transform', '0x%X' % c, 'flip-h'] for c in (0x41, 0x42, 0x43)]
    steps += [['glyph', '{}', '--font', '0', 'transform', '0x%X' % c, 'bold', 'shift-down', 'invert']
              for c in (0x48, 0x4A)]
    folder = reference('transforms', steps)
    expect_same(saved('Save rebuilt file', 'SAMPLE.new'), read(os.path.join(folder, 'SAMPLE.DAT')),
                'the rebuilt file after the transforms')
    tool('dump', 'SAMPLE.DAT', cwd=folder)
    expect_same(saved('Save dump', 'SAMPLE.ppm'), read(os.path.join(folder, 'SAMPLE.ppm')),
                'the dump after the transforms')
    for fmt, name, width in [('bdf', 'font0.bdf', ''), ('psf', 'font0.psf', '8'),
                             ('png', 'font0.png', ''), ('sheet', 'font0.sheet.png', '')]:
        js('''document.getElementById("export-format").value = arguments[0];
              document.getElementById("export-width").value = arguments[1];''', fmt, width)
        options = ['--width', width] if width else []
        expect_same(saved('Export', name), exported(folder, 0, fmt, *options),
                    'the %s export' % fmt)
    js('document.getElementById("export-width").value = "";')
    screenshot('studio-transforms.png')


def test_strokes_copy_paste_and_changes():
    open_file(SAMPLE)
    original = bdf_glyphs(exported(reference('original', []), 0))
    width, rows = original[0x41]
    cell(0, 0x41).click()
    canvas = driver.find_element(By.ID, 'glyph-canvas')
    check(canvas.get_attribute('data-code') == '0x0041', 'the canvas shows %s'
          % canvas.get_attribute('data-code'))
    # One fast move across the top row sets each of its pixels; a right press clears one.
    stroke([(0, 0), (width - 1, 0)])
    stroke([(0, 5)], MouseButton.RIGHT)
    check([name for name, _ in history()] == ['Stroke on 0x0041', 'Stroke on 0x0041'],
          'the history after two strokes: %s' % history())
    js('document.getElementById("export-format").value = "bdf";')
    now = bdf_glyphs(saved('Export', 'font0.bdf'))
    expected = list(rows)
    bits = 8 * ((width + 7) // 8)
    expected[0] = ((1 << width) - 1) << (bits - width)
    expected[5] &= ~(1 << (bits - 1))
    check(now[0x41] == (width, expected), 'after the strokes 0x41 is %s, expected %s'
          % (now[0x41], (width, expected)))
    check({c: g for c, g in now.items() if c != 0x41} == {c: g for c, g in original.items() if c != 0x41},
          'the strokes changed other glyphs')

    # é starts as a copy of e: add it blank, paste e onto it.
    e_width = original[0x65][0]
    cell(0, 0x65).click()
    keys((Keys.CONTROL, 'c'))
    for field, value in [('add-code', '0x00E9'), ('add-width', str(e_width)), ('add-height', '13')]:
        box = driver.find_element(By.ID, field)
        box.clear()
        box.send_keys(value)
    press('Add glyph')
    check(eventually(lambda: driver.find_elements(By.CSS_SELECTOR, '#grid .cell[data-code="0x00E9"]')),
          'Add glyph: the page says "%s"' % status())
    cell(0, 0xE9).click()
    press('Paste')
    now = bdf_glyphs(saved('Export', 'font0.bdf'))
    check(now[0xE9] == original[0x65], 'é after Paste is %s, e is %s' % (now[0xE9], original[0x65]))
    changes = js('''return [...document.querySelectorAll('#changes .go')].map((b) => b.textContent);''')
    check(changes == ['Font 0 0x0041 changed', 'Font 0 0x00E9 added'], 'the changes: %s' % changes)
    # Across fonts: e of font 0 onto A of font 3, then taken back.
    tab(3)
    cell(3, 0x41).click()
    keys((Keys.CONTROL, 'v'))
    wide = bdf_glyphs(saved('Export', 'font3.bdf'))
    check(wide[0x41] == original[0x65], 'font 3\'s A after Paste is %s, e is %s'
          % (wide[0x41], original[0x65]))
    press('Undo')
    tab(0)
    screenshot('studio-strokes.png')

    press('Revert glyph 0x0041')
    now = bdf_glyphs(saved('Export', 'font0.bdf'))
    check(now[0x41] == original[0x41], 'Revert glyph left 0x41 as %s' % (now[0x41],))
    cell(0, 0xE9).click()
    driver.find_element(By.ID, 'grid').send_keys(Keys.DELETE)
    check(eventually(lambda: not driver.find_elements(By.CSS_SELECTOR, '#grid .cell[data-code="0x00E9"]')),
          'Delete did not remove 0xE9')
    unchanged = reference('unchanged', [])
    tool('rebuild', 'SAMPLE.DAT', cwd=unchanged)
    expect_same(saved('Save rebuilt file', 'SAMPLE.new'), read(os.path.join(unchanged, 'SAMPLE.new')),
                'the rebuilt file after every change was taken back')

    # A glyph too wide for the block is marked and stops the save, in the rebuild's words.
    cell(0, 0x57).click()
    for _ in range(14 - original[0x57][0]):
        press('Wider')
    check('problem' in cell(0, 0x57).get_attribute('class'), 'the wide glyph is not marked')
    problems = driver.find_element(By.ID, 'problems').text
    check('Glyph 0x0057 of font 0 has width 14; a rebuild needs widths 2 to 13' in problems,
          'the problems: "%s"' % problems)
    press('Save rebuilt file')
    check(eventually(failed), 'a save with a glyph of width 14 was not refused: "%s"' % status())
    press('Narrower')
    check(not driver.find_element(By.ID, 'problems').text, 'the problem stays after Narrower')


def test_import():
    open_file(SAMPLE)
    tab(1)
    source = os.path.join(WORK, 'font0.bdf')
    write(source, exported(reference('import-source', []), 0))
    js('document.querySelector("#side-panel details:nth-of-type(5)").open = true;')
    driver.find_element(By.ID, 'import-file').send_keys(source)
    driver.find_element(By.ID, 'import-fit').click()
    driver.find_element(By.ID, 'import-only').send_keys('0x41-0x5A')
    eventually(lambda: js('return window.fontblockStudio.view.importName === "font0.bdf";'))
    press('Preview import')
    report = driver.find_element(By.ID, 'import-report').text
    folder = reference('import', [])
    said = tool('import', 'SAMPLE.DAT', source, '--font', '1', '--fit', '--only', '0x41-0x5A',
                '--out', 'imported.new', cwd=folder)
    lines = [line for line in said.splitlines() if line.startswith(('fit: ', 'import: '))]
    check(len(lines) >= 2 and report.splitlines()[1:] == lines,
          'the import preview says "%s"; the tool %s' % (report, lines))
    check(not history(), 'Preview import changed the document: %s' % history())
    press('Import onto this font')
    check([name for name, _ in history()] == ['Import font0.bdf onto font 1'], 'the history: %s'
          % history())
    expect_same(saved('Save rebuilt file', 'SAMPLE.new'), read(os.path.join(folder, 'imported.new')),
                'the rebuilt file after the import')

    # A TrueType font rendered at a size, onto font 0, after the first import.
    ttf = '/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf'
    tab(0)
    driver.find_element(By.ID, 'import-file').send_keys(ttf)
    eventually(lambda: js('return window.fontblockStudio.view.importName === "DejaVuSansMono.ttf";'))
    driver.find_element(By.ID, 'import-size').send_keys('12')
    inner = js('return [window.innerWidth, document.documentElement.scrollWidth];')
    check(inner[1] <= inner[0], 'with a long font file name the page scrolls sideways: %s' % inner)
    press('Import onto this font')
    check([name for name, _ in history()][-1] == 'Import DejaVuSansMono.ttf onto font 0',
          'the history after the TrueType import: %s (the page says "%s")' % (history(), status()))
    tool('import', 'imported.new', ttf, '--font', '0', '--fit', '--only', '0x41-0x5A', '--size',
         '12', '--out', 'twice.new', cwd=folder)
    expect_same(saved('Save rebuilt file', 'SAMPLE.new'), read(os.path.join(folder, 'twice.new')),
                'the rebuilt file after the TrueType import')


def test_preview():
    open_file(SAMPLE)
    box = driver.find_element(By.ID, 'preview-text')
    box.clear()
    box.send_keys('Hello, World')
    picture = os.path.join(WORK, 'render.png')
    tool('render', SAMPLE, picture, '--all-fonts', '--text', 'Hello, World')
    width, height, rgb = fontcheck.read_png(read(picture))

    def shown():
        return js('''const c = document.getElementById('preview');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];''')
    got = eventually(lambda: shown() if shown()[:2] == [width, height] else None)
    check(got and base64.b64decode(got[2]) == rgb, 'the preview (%s) is not render\'s picture (%dx%d)'
          % (got[:2] if got else shown()[:2], width, height))


def test_restore_and_layout():
    open_file(SAMPLE)
    cell(0, 0x41).click()
    press('Flip vertically')
    cell(0, 0x42).click()
    press('Clear')
    before = history()
    rebuilt = saved('Save rebuilt file', 'SAMPLE.new')
    # Every change is kept within half a second, without the page being told to.
    time.sleep(0.8)
    ready()
    check(eventually(lambda: driver.find_element(By.ID, 'restore').is_displayed()),
          'after a reload the page offers no Restore')
    press('Restore')
    check(eventually(lambda: history() == before), 'restored history %s, was %s' % (history(), before))
    expect_same(saved('Save rebuilt file', 'SAMPLE.new'), rebuilt, 'the restored document')
    press('Undo')
    check(history()[-1][1], 'the restored history does not undo')

    low = js(CONTRAST_CHECK)
    check(not low, 'text below 4.5:1 against its background: %s' % low[:5])
    for width, height in [(1280, 800), (800, 600)]:
        driver.set_window_size(width, height)
        inner = js('return [window.innerWidth, document.documentElement.scrollWidth];')
        check(inner[1] <= inner[0], 'at %dx%d the page scrolls sideways: %s' % (width, height, inner))
        screenshot('studio-%dx%d.png' % (width, height))
    # The keyboard alone: arrows move along the grid.
    cell(0, 0x42).click()
    driver.find_element(By.ID, 'grid').send_keys(Keys.ARROW_RIGHT)
    check(driver.find_element(By.ID, 'glyph-canvas').get_attribute('data-code') == '0x0043',
          'ArrowRight did not move to 0x0043')
    # On the canvas: the arrows move the pixel cursor, Space turns its pixel over.
    pixels = js('return window.fontblockStudio.view.glyphs[0].find((g) => g.code === 0x43).bits;')
    driver.find_element(By.ID, 'glyph-canvas').send_keys(Keys.ARROW_RIGHT, Keys.ARROW_DOWN,
                                                         Keys.ARROW_RIGHT, Keys.SPACE)
    now = js('return window.fontblockStudio.view.glyphs[0].find((g) => g.code === 0x43).bits;')
    width = js('return window.fontblockStudio.view.glyphs[0].find((g) => g.code === 0x43).width;')
    flipped = [i for i in range(len(now)) if now[i] != pixels[i]]
    check(flipped == [width + 2], 'Space on pixel (2, 1) turned over pixels %s' % flipped)
    check(history()[-1][0] == 'Stroke on 0x0043', 'the history after Space: %s' % history())


try:
    for test in [test_opening, test_transforms_undo_and_saves, test_strokes_copy_paste_and_changes,
                 test_import, test_preview, test_restore_and_layout]:
        test()
        print('studio_page_test: %s passed' % test.__name__)
    print('studio_page_test: passed; screenshots in %s' % SHOTS)
    shutil.rmtree(WORK, ignore_errors=True)
except Failure as e:
    screenshot('failure.png')
    print('studio_page_test: FAIL: %s (screenshot in %s, files in %s)' % (e, SHOTS, WORK),
          file=sys.stderr)
    sys.exit(1)
finally:
    driver.quit()
