"""The studio page's two quality bars in headless Chromium: opening a 200 MB target
(the file chosen in the file input to the fonts on the screen) within 2 s, and a stroke
on the glyph canvas of an 800-glyph font drawn within one frame (16 ms): each pointer
move of a stroke, timed from the event to the canvas and the grid's cell redrawn, with
the preview of the four fonts drawn again as the next frame does.

Usage: studio_page.py WEB_BUILD_DIR FONTBLOCK_TOOL
"""

import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By

from browser import chromium, eventually, serve

WEB, TOOL = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix='studio_page_bench.')
sample = os.path.join(work, 'SAMPLE.DAT')
subprocess.run([TOOL, 'sample', sample], check=True, stdout=subprocess.DEVNULL)
large = os.path.join(work, 'LARGE.DAT')
with open(sample, 'rb') as f, open(large, 'wb') as out:
    out.write(f.read())
    out.truncate(200 * 1000 * 1000)
# An 800-glyph font: the lowest codes of a font of X's, fitted into font 0 of a dump.
subprocess.run([TOOL, 'dump', 'SAMPLE.DAT'], cwd=work, check=True, stdout=subprocess.DEVNULL)
big = os.path.join(work, 'BIG.ppm')
subprocess.run([TOOL, 'import', 'SAMPLE.ppm', '/usr/share/fonts/X11/misc/6x13.pcf.gz', '--font',
                '0', '--fit', '--out', big], cwd=work, check=True, stdout=subprocess.DEVNULL)

driver = chromium(os.path.join(work, 'profile'), 1280, 800)
driver.get(serve(WEB) + 'studio.html')
eventually(lambda: not driver.find_element(By.ID, 'open').get_property('disabled'), 30)


def open_timed(path):
    """Milliseconds from the file chosen to the state drawn."""
    driver.execute_script('''window.openedAt = null;
        const input = document.getElementById('open');
        input.addEventListener('change', () => { window.chosenAt = performance.now(); },
                               {once: true});
        new MutationObserver((changes, observer) => {
          if (document.getElementById('status').textContent.startsWith('Opened')) {
            window.openedAt = performance.now();
            observer.disconnect();
          }
        }).observe(document.getElementById('status'), {childList: true, characterData: true,
                                                       subtree: true});''')
    driver.find_element(By.ID, 'open').send_keys(path)
    eventually(lambda: driver.execute_script('return window.openedAt;'), 60)
    driver.execute_script('document.getElementById("open").value = "";')
    return driver.execute_script('return window.openedAt - window.chosenAt;')


opens = sorted(open_timed(large) for _ in range(3))
open_timed(big)
stroke = driver.execute_script('''
    const canvas = document.getElementById('glyph-canvas');
    const r = canvas.getBoundingClientRect();
    const cell = Number(canvas.dataset.cell);
    const at = (x, y) => ({clientX: r.left + (x + 0.5) * cell, clientY: r.top + (y + 0.5) * cell,
                           button: 0, buttons: 1, pointerId: 1, bubbles: true});
    canvas.dispatchEvent(new PointerEvent('pointerdown', at(0, 0)));
    const moves = [];
    const previews = [];
    for (let i = 1; i < 200; ++i) {
      const start = performance.now();
      canvas.dispatchEvent(new PointerEvent('pointermove', at(i % 6, Math.floor(i / 6) % 13)));
      moves.push(performance.now() - start);
      const drawn = performance.now();
      window.fontblockStudio.call({op: 'render', text: document.getElementById('preview-text').value,
                                   map: 'cp437'});
      previews.push(performance.now() - drawn);
    }
    canvas.dispatchEvent(new PointerEvent('pointerup', at(0, 0)));
    const median = (a) => a.sort((x, y) => x - y)[a.length >> 1];
    return [median(moves), Math.max(...moves), median(previews), Math.max(...previews),
            window.fontblockStudio.view.glyphs[0].length];''')
driver.quit()

print('%-48s %10s %8s' % ('figure', 'measured', 'target'))
print('%-48s %8.0f ms %8s' % ('open a 200 MB target (median of 3)', opens[1], '<= 2000'))
print('%-48s %8.2f ms %8s' % ('stroke: a pointer move, median (%d glyphs)' % stroke[4], stroke[0],
                              ''))
print('%-48s %8.2f ms %8s' % ('stroke: a pointer move, slowest', stroke[1], ''))
print('%-48s %8.2f ms %8s' % ('stroke: move + preview redrawn, median', stroke[0] + stroke[2],
                              '<= 16'))
print('%-48s %8.2f ms %8s' % ('stroke: move + preview redrawn, slowest', stroke[1] + stroke[3],
                              '<= 16'))
