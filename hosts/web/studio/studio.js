// The studio page: draws what the session says of the document and forwards what the
// user does to it. Every font rule is the session's (studio_session.h); this file keeps
// only what is on the screen: the font shown, the selection, the zoom.
import {loadSession} from './bridge.js';
import {loadSaved, saver} from './storage.js';

const $ = (id) => document.getElementById(id);
const hex4 = (code) => '0x' + code.toString(16).toUpperCase().padStart(4, '0');

const view = {
  session: null,
  doc: null,        // the last state reply
  glyphs: [null, null, null, null],
  font: 0,
  selected: [],     // codes of the font shown, in the order chosen
  current: null,    // the code on the glyph canvas
  anchor: null,     // where a Shift+click range starts
  cell: 24,         // CSS pixels a glyph pixel on the canvas
  stroke: null,     // {on, x, y} while a button is down on the canvas
  cursor: {x: 0, y: 0},  // the keyboard's pixel on the canvas
  importBytes: null,
  importName: '',
  fileBytes: null,  // the opened file, kept in the browser's storage once per document
  token: null,      // the document's name in the storage
  fileKept: false,
};

const keeper = saver(300, (error, document) => {
  if (error) return setStatus('Could not keep the work in this browser: ' + error, true);
  // The file is stored once per document; the page need not hold its copy any longer.
  if (document.fileBytes && document.token === view.token) {
    view.fileKept = true;
    view.fileBytes = null;
  }
});

function setStatus(text, failed = false) {
  $('status').textContent = text;
  $('status').classList.toggle('failed', failed);
}

// A request to the session; a failure of the page itself (its memory full) is a reply
// with an error too, so that it is shown like any other.
function call(request, bytes) {
  try {
    return view.session.call(request, bytes);
  } catch (error) {
    return {ok: false, error: 'The page could not do it: ' + error.message};
  }
}

// --- The document

function fontGlyphs(font = view.font) { return view.glyphs[font] || []; }
function glyphIndex(code, font = view.font) { return fontGlyphs(font).findIndex((g) => g.code === code); }
function glyphOf(code, font = view.font) { return fontGlyphs(font)[glyphIndex(code, font)]; }

// After a change: the fonts it changed read again, the rest of the state, and what shows it.
function refresh(fonts = []) {
  for (const f of fonts) view.glyphs[f] = call({op: 'glyphs', font: f}).glyphs;
  view.doc = call({op: 'state'});
  keepSelection();
  if (fonts.includes(view.font)) drawGrid();
  else markGrid();
  drawTabs();
  drawGlyph();
  drawHistory();
  drawRoom();
  drawChanges();
  schedulePreview();
}

function changed(reply, keep = true) {
  if (!reply.ok) {
    setStatus(reply.error, true);
    return false;
  }
  refresh(reply.fonts || []);
  const steps = view.doc.history.steps;
  const at = view.doc.history.position;
  setStatus(at > 0 ? steps[at - 1] : 'Nothing left to undo');
  if (keep) keepDocument();
  return true;
}

// Schedules a save of the document: its state, and its file the first time.
function keepDocument() {
  keeper.schedule(() => {
    const document = {token: view.token, fileName: view.doc.file,
      fileBytes: view.fileKept ? null : view.fileBytes, stateBytes: call({op: 'save'}).bytes};
    return document;
  });
}

// A name for a new document in the storage (crypto.randomUUID needs a secure context,
// which a page served over plain http from another machine is not).
function newToken() {
  return Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
}

function opened(reply, how, fileBytes, token = newToken(), kept = false) {
  if (!reply.ok) {
    setStatus(reply.error, true);
    return;
  }
  view.doc = reply;
  view.fileBytes = fileBytes;
  view.token = token;
  view.fileKept = kept;
  for (let f = 0; f < 4; ++f) view.glyphs[f] = call({op: 'glyphs', font: f}).glyphs;
  view.selected = [];
  view.current = null;
  showFont(0);
  $('work').hidden = false;
  setStatus(how + ' ' + reply.file + (reply.isDump ? ' (a dump file)' : ''));
}

async function openFile(file) {
  if (!file) return;
  setStatus('Reading ' + file.name + '…');
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return setStatus('Could not read ' + file.name + ': ' + error.message, true);
  }
  opened(call({op: 'open', name: file.name}, bytes), 'Opened', bytes);
}

// --- Fonts and the grid

function showFont(font) {
  view.font = font;
  const first = fontGlyphs()[0];
  view.selected = first ? [first.code] : [];
  view.current = first ? first.code : null;
  view.anchor = view.current;
  drawTabs();
  drawGrid();
  drawGlyph();
  drawHistory();
  drawRoom();
  drawChanges();
  schedulePreview();
}

function drawTabs() {
  const tabs = $('font-tabs');
  tabs.replaceChildren();
  view.doc.fonts.forEach((font, f) => {
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.setAttribute('role', 'tab');
    tab.setAttribute('aria-selected', String(f === view.font));
    tab.dataset.font = f;
    tab.textContent = 'Font ' + f + (font.name ? ' ' + font.name : '');
    tab.addEventListener('click', () => showFont(f));
    tabs.append(tab);
  });
  const font = view.doc.fonts[view.font];
  const bytes = font.blockBytes == null ? 'not encodable as it is' : font.blockBytes + ' bytes in the block';
  $('font-info').textContent = font.glyphCount + ' glyphs · heights ' +
      (font.heights.join(', ') || 'none') + ' · ' + bytes;
}

function glyphPicture(canvas, glyph, scale, ink = '#f2f2f2') {
  canvas.width = Math.max(1, glyph.width * scale);
  canvas.height = Math.max(1, glyph.height * scale);
  const g = canvas.getContext('2d');
  g.fillStyle = ink;
  for (let y = 0; y < glyph.height; ++y) {
    for (let x = 0; x < glyph.width; ++x) {
      if (glyph.bits[y * glyph.width + x] === '1') g.fillRect(x * scale, y * scale, scale, scale);
    }
  }
}

function drawCell(cell, glyph) {
  glyphPicture(cell.querySelector('canvas'), glyph, 2);
  cell.title = hex4(glyph.code) + ', width ' + glyph.width + ', height ' + glyph.height;
}

function drawGrid() {
  const grid = $('grid');
  const cells = fontGlyphs().map((glyph) => {
    const cell = document.createElement('div');
    cell.className = 'cell';
    cell.setAttribute('role', 'option');
    cell.dataset.font = view.font;
    cell.dataset.code = hex4(glyph.code);
    const label = document.createElement('span');
    label.textContent = glyph.code.toString(16).toUpperCase().padStart(4, '0');
    cell.append(document.createElement('canvas'), label);
    drawCell(cell, glyph);
    return cell;
  });
  grid.replaceChildren(...cells);
  markGrid();
}

function cellOf(code) {
  return $('grid').querySelector('.cell[data-code="' + hex4(code) + '"]');
}

// The selection, the current glyph, the problems and the changes on the grid's cells.
function markGrid() {
  const problems = new Set(view.doc.problems.filter((p) => p.font === view.font).map((p) => p.code));
  const changes = new Set(view.doc.changes.filter((c) => c.font === view.font).map((c) => c.code));
  const selected = new Set(view.selected);
  for (const cell of $('grid').children) {
    const code = parseInt(cell.dataset.code, 16);
    cell.setAttribute('aria-selected', String(selected.has(code)));
    cell.classList.toggle('current', code === view.current);
    cell.classList.toggle('problem', problems.has(code));
    cell.classList.toggle('changed', changes.has(code));
  }
}

// Drops from the selection what the font no longer has, keeping a current glyph.
function keepSelection() {
  const glyphs = fontGlyphs();
  view.selected = view.selected.filter((code) => glyphIndex(code) >= 0);
  if (view.current != null && glyphIndex(view.current) < 0) view.current = null;
  if (view.current == null && glyphs.length) {
    view.current = view.selected[0] ?? glyphs[0].code;
  }
  if (!view.selected.length && view.current != null) view.selected = [view.current];
}

function select(code, how) {
  const glyphs = fontGlyphs();
  if (how === 'range' && view.anchor != null && glyphIndex(view.anchor) >= 0) {
    const [a, b] = [glyphIndex(view.anchor), glyphIndex(code)].sort((x, y) => x - y);
    view.selected = glyphs.slice(a, b + 1).map((g) => g.code);
  } else if (how === 'toggle') {
    view.selected = view.selected.includes(code)
      ? view.selected.filter((c) => c !== code) : [...view.selected, code];
    view.anchor = code;
  } else {
    view.selected = [code];
    view.anchor = code;
  }
  view.current = code;
  markGrid();
  drawGlyph();
  cellOf(code)?.scrollIntoView({block: 'nearest'});
}

// The glyph a step from the current one: left and right in the font's order, up and down
// to the cell nearest above or below on the screen.
function neighbour(key) {
  const cells = [...$('grid').children];
  const at = cells.findIndex((c) => parseInt(c.dataset.code, 16) === view.current);
  if (at < 0) return null;
  if (key === 'ArrowLeft') return cells[Math.max(0, at - 1)];
  if (key === 'ArrowRight') return cells[Math.min(cells.length - 1, at + 1)];
  const here = cells[at].getBoundingClientRect();
  const down = key === 'ArrowDown';
  let best = null;
  let bestScore = Infinity;
  for (const cell of cells) {
    const r = cell.getBoundingClientRect();
    if (down ? r.top <= here.top + 1 : r.top >= here.top - 1) continue;
    const score = Math.abs(r.top - here.top) * 1000 + Math.abs(r.left - here.left);
    if (score < bestScore) [best, bestScore] = [cell, score];
  }
  return best || cells[at];
}

// --- The glyph canvas

function drawGlyph() {
  const canvas = $('glyph-canvas');
  const glyph = view.current == null ? null : glyphOf(view.current);
  canvas.dataset.cell = view.cell;
  if (!glyph) {
    canvas.dataset.code = '';
    canvas.width = canvas.height = 1;
    $('glyph-info').textContent = 'No glyph selected';
    return;
  }
  const glyphs = fontGlyphs();
  const next = glyphs[glyphIndex(glyph.code) + 1];
  const c = view.cell;
  const columns = glyph.width + (next ? next.width : 0);
  const rows = Math.max(glyph.height, next ? next.height : 0, 1);
  canvas.dataset.code = hex4(glyph.code);
  canvas.width = Math.max(1, columns * c);
  canvas.height = rows * c;
  canvas.style.width = canvas.width + 'px';
  canvas.style.height = canvas.height + 'px';
  const g = canvas.getContext('2d');
  g.fillStyle = '#08090b';
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.fillStyle = '#15181c';
  g.fillRect(0, 0, glyph.width * c, glyph.height * c);
  // The next glyph, faint, where the text would put it.
  if (next) {
    g.fillStyle = '#4a4f57';
    for (let y = 0; y < next.height; ++y) {
      for (let x = 0; x < next.width; ++x) {
        if (next.bits[y * next.width + x] === '1') g.fillRect((glyph.width + x) * c, y * c, c, c);
      }
    }
  }
  g.fillStyle = '#f2f2f2';
  for (let y = 0; y < glyph.height; ++y) {
    for (let x = 0; x < glyph.width; ++x) {
      if (glyph.bits[y * glyph.width + x] === '1') g.fillRect(x * c, y * c, c, c);
    }
  }
  if (c >= 6) {
    g.strokeStyle = '#30353c';
    g.lineWidth = 1;
    g.beginPath();
    for (let x = 1; x < columns; ++x) g.moveTo(x * c + 0.5, 0), g.lineTo(x * c + 0.5, rows * c);
    for (let y = 1; y < rows; ++y) g.moveTo(0, y * c + 0.5), g.lineTo(columns * c, y * c + 0.5);
    g.stroke();
  }
  g.strokeStyle = '#8cc4ff';
  g.lineWidth = 2;
  g.strokeRect(1, 1, glyph.width * c - 2, glyph.height * c - 2);
  if (document.activeElement === canvas) {
    view.cursor.x = Math.min(view.cursor.x, glyph.width - 1);
    view.cursor.y = Math.min(view.cursor.y, glyph.height - 1);
    g.strokeStyle = '#ffd54f';
    g.setLineDash([3, 2]);
    g.strokeRect(view.cursor.x * c + 1.5, view.cursor.y * c + 1.5, c - 3, c - 3);
    g.setLineDash([]);
  }
  const problem = view.doc.problems.find((p) => p.font === view.font && p.code === glyph.code);
  $('glyph-info').textContent = hex4(glyph.code) + ' · width ' + glyph.width + ' · height ' +
      glyph.height + (view.selected.length > 1 ? ' · ' + view.selected.length + ' selected' : '') +
      (problem ? ' · ' + problem.text : '');
}

function canvasPixel(event) {
  const canvas = $('glyph-canvas');
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - r.left - canvas.clientLeft) / view.cell),
    y: Math.floor((event.clientY - r.top - canvas.clientTop) / view.cell),
  };
}

function paintPixel(x, y) {
  const reply = call({op: 'paint', font: view.font, code: view.current, x, y, on: view.stroke.on});
  if (!reply.changed || !reply.glyph) return;
  const index = glyphIndex(view.current);
  view.glyphs[view.font][index] = reply.glyph;
  drawGlyph();
  const cell = cellOf(view.current);
  if (cell) drawCell(cell, reply.glyph);
  schedulePreview();
}

// Every pixel on the line from the last one to (x, y), so that a fast drag leaves no gap.
function paintTo(x, y) {
  let {x: x0, y: y0} = view.stroke;
  const dx = Math.abs(x - x0);
  const dy = -Math.abs(y - y0);
  const sx = x0 < x ? 1 : -1;
  const sy = y0 < y ? 1 : -1;
  let error = dx + dy;
  for (;;) {
    paintPixel(x0, y0);
    if (x0 === x && y0 === y) break;
    const e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
  view.stroke.x = x;
  view.stroke.y = y;
}

function endStroke() {
  if (!view.stroke) return;
  view.stroke = null;
  changed(call({op: 'strokeEnd'}));
}

function setupCanvas() {
  const canvas = $('glyph-canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('keydown', onCanvasKey);
  canvas.addEventListener('focus', drawGlyph);
  canvas.addEventListener('blur', drawGlyph);
  canvas.addEventListener('pointerdown', (e) => {
    if (view.current == null || (e.button !== 0 && e.button !== 2)) return;
    e.preventDefault();
    const begun = call({op: 'strokeBegin', font: view.font, code: view.current});
    if (!begun.ok) return setStatus(begun.error, true);
    const {x, y} = canvasPixel(e);
    view.stroke = {on: e.button === 0, x, y};
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (error) {
      // A pointer the browser does not know (a synthetic one) strokes without capture.
    }
    paintTo(x, y);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!view.stroke) return;
    const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [e];
    for (const each of events.length ? events : [e]) {
      const {x, y} = canvasPixel(each);
      paintTo(x, y);
    }
  });
  canvas.addEventListener('pointerup', endStroke);
  canvas.addEventListener('pointercancel', endStroke);
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    zoom(e.deltaY < 0 ? 1 : -1);
  }, {passive: false});
}

// The keyboard on the canvas: the arrows move a pixel cursor, Space turns its pixel
// over (one step, as a stroke of one pixel).
function onCanvasKey(e) {
  const glyph = view.current == null ? null : glyphOf(view.current);
  if (!glyph || e.ctrlKey || e.metaKey || e.altKey) return;
  const moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  if (moves[e.key]) {
    const [dx, dy] = moves[e.key];
    view.cursor.x = Math.max(0, Math.min(glyph.width - 1, view.cursor.x + dx));
    view.cursor.y = Math.max(0, Math.min(glyph.height - 1, view.cursor.y + dy));
    drawGlyph();
  } else if (e.key === ' ') {
    const {x, y} = view.cursor;
    const begun = call({op: 'strokeBegin', font: view.font, code: view.current});
    if (!begun.ok) return setStatus(begun.error, true);
    view.stroke = {on: glyph.bits[y * glyph.width + x] !== '1', x, y};
    paintTo(x, y);
    endStroke();
  } else {
    return;
  }
  e.preventDefault();
  e.stopPropagation();
}

function zoom(step) {
  const sizes = [4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48];
  const at = sizes.findIndex((s) => s >= view.cell);
  view.cell = sizes[Math.min(sizes.length - 1, Math.max(0, at + step))];
  drawGlyph();
}

// --- Edits

function selection() { return {font: view.font, codes: view.selected}; }

function edit(name) { changed(call({op: 'edit', edit: name, ...selection()})); }

function undo() { changed(call({op: 'undo'})); }

// Undoes or redoes step by step until `position` steps are done.
function goTo(position) {
  const fonts = new Set();
  let at = view.doc.history.position;
  while (at !== position) {
    const back = at > position;
    const reply = call({op: back ? 'undo' : 'redo'});
    if (!reply.ok) return changed(reply);
    reply.fonts.forEach((f) => fonts.add(f));
    at += back ? -1 : 1;
  }
  changed({ok: true, fonts: [...fonts]});
}
function redo() { changed(call({op: 'redo'})); }

function copy() {
  const reply = call({op: 'copy', ...selection()});
  if (!reply.ok) return setStatus(reply.error, true);
  setStatus('Copied ' + view.selected.map(hex4).join(', '));
  keepDocument();
}

function paste() { changed(call({op: 'paste', ...selection()})); }

function addGlyph() {
  const code = $('add-code').value.trim();
  const reply = call({op: 'add', font: view.font, code,
    width: Number($('add-width').value), height: Number($('add-height').value)});
  if (changed(reply)) {
    const added = fontGlyphs().find((g) => hex4(g.code) === (reply.code != null ? hex4(reply.code) : ''));
    if (added) select(added.code, 'one');
  }
}

function removeGlyphs() {
  const at = glyphIndex(view.current);
  if (!changed(call({op: 'remove', ...selection()}))) return;
  const glyphs = fontGlyphs();
  const next = glyphs[Math.min(at, glyphs.length - 1)];
  if (next) select(next.code, 'one');
}

// --- History, room, problems and changes

function drawHistory() {
  const list = $('history');
  const {steps, position} = view.doc.history;
  list.replaceChildren(...steps.map((name, i) => {
    const item = document.createElement('li');
    const step = document.createElement('button');
    step.type = 'button';
    step.className = 'step';
    step.textContent = name;
    step.title = i < position ? 'Undo back to this step' : 'Redo up to this step';
    step.addEventListener('click', () => goTo(i + 1));
    item.append(step);
    item.classList.toggle('undone', i >= position);
    item.classList.toggle('here', i === position - 1);
    return item;
  }));
  $('undo').disabled = position === 0;
  $('redo').disabled = position === steps.length;
}

function drawRoom() {
  const check = view.doc.check;
  const room = $('room');
  room.classList.remove('over');
  if (check.error) {
    room.textContent = check.error;
    room.classList.add('over');
  } else if (check.roomLeft != null) {
    room.textContent = check.roomLeft >= 0
      ? 'Room left in the block: ' + check.roomLeft + ' bytes (the fonts take ' +
        check.encodedBytes + ' of ' + check.budgetBytes + ')'
      : 'Over the block\'s room by ' + -check.roomLeft + ' bytes';
    room.classList.toggle('over', check.roomLeft < 0);
  } else if (view.doc.isDump) {
    room.textContent = 'A dump file has no block around it: the room is known once it goes into a target.';
  } else {
    room.textContent = 'The room is known once every glyph can be encoded.';
  }
  $('problems').replaceChildren(...check.blockers.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
}

function drawChanges() {
  const list = $('changes');
  list.replaceChildren(...view.doc.changes.map((c) => {
    const item = document.createElement('li');
    const go = document.createElement('button');
    go.type = 'button';
    go.className = 'go';
    go.textContent = 'Font ' + c.font + ' ' + hex4(c.code) + ' ' + c.kind;
    go.addEventListener('click', () => {
      if (c.font !== view.font) showFont(c.font);
      if (glyphIndex(c.code) >= 0) select(c.code, 'one');
    });
    const revert = document.createElement('button');
    revert.type = 'button';
    revert.textContent = 'Revert glyph';
    revert.setAttribute('aria-label', 'Revert glyph ' + hex4(c.code) + ' of font ' + c.font);
    revert.addEventListener('click', () => changed(call({op: 'revert', font: c.font, codes: [c.code]})));
    item.append(go, revert);
    return item;
  }));
  if (!view.doc.changes.length) list.replaceChildren(Object.assign(document.createElement('li'), {textContent: 'None'}));
}

// --- Preview

let previewPending = false;
function schedulePreview() {
  if (previewPending) return;
  previewPending = true;
  requestAnimationFrame(() => {
    previewPending = false;
    drawPreview();
  });
}

function drawPreview() {
  const reply = call({op: 'render', text: $('preview-text').value, map: $('preview-map').value});
  const canvas = $('preview');
  if (!reply.ok) {
    $('preview-lacking').textContent = reply.error;
    return;
  }
  const scale = 2;
  canvas.width = reply.width;
  canvas.height = reply.height;
  canvas.style.width = reply.width * scale + 'px';
  canvas.style.height = reply.height * scale + 'px';
  const g = canvas.getContext('2d');
  const picture = g.createImageData(reply.width, reply.height);
  const colours = reply.colours.map((c) => [c >> 16 & 255, c >> 8 & 255, c & 255]);
  const pixels = reply.bytes || new Uint8Array(reply.width * reply.height);
  for (let i = 0; i < pixels.length; ++i) {
    const [r, gr, b] = colours[pixels[i]] || colours[0];
    picture.data.set([r, gr, b, 255], i * 4);
  }
  g.putImageData(picture, 0, 0);
  $('preview-lacking').textContent = reply.lacking.length
    ? 'Not in the code map, left out: ' + reply.lacking.join(', ') : '';
}

// --- Import

function importRequest(apply) {
  const number = (id) => ($(id).value === '' ? null : Number($(id).value));
  return {op: 'import', font: view.font, file: view.importName, apply,
    only: $('import-only').value.trim() || null, map: $('import-map').value || null,
    fit: $('import-fit').checked, size: number('import-size'), face: number('import-face')};
}

function runImport(apply) {
  if (!view.importBytes) return setStatus('Choose a font file to import first', true);
  const reply = call(importRequest(apply), view.importBytes);
  if (!reply.ok) {
    $('import-report').textContent = reply.error;
    return setStatus(reply.error, true);
  }
  const lines = reply.report.length ? reply.report.join('\n') : 'Nothing to report: every glyph fits.';
  $('import-report').textContent = (apply ? 'Imported.\n' : 'Preview, nothing applied yet:\n') + lines;
  if (apply) changed(reply);
}

// --- Saving

function offer(name, bytes) {
  const list = $('downloads');
  let link = [...list.querySelectorAll('a')].find((a) => a.download === name);
  if (!link) {
    const item = document.createElement('li');
    link = document.createElement('a');
    link.download = name;
    item.append(link);
    list.append(item);
  } else {
    URL.revokeObjectURL(link.href);
  }
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.textContent = name + ' (' + bytes.length + ' bytes)';
  link.focus();
  setStatus(name + ' is ready to download under Save');
}

function saveFile(request) {
  const reply = call(request);
  if (!reply.ok) return setStatus(reply.error, true);
  offer(reply.name, reply.bytes || new Uint8Array());
}

// --- Keys and start

function inField(target) { return target.closest('input, select, textarea'); }

function onKey(e) {
  if (!view.doc || inField(e.target)) return;
  const ctrl = e.ctrlKey || e.metaKey;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  const actions = {
    z: ctrl && !e.shiftKey && undo, y: ctrl && redo, c: ctrl && copy, v: ctrl && paste,
  };
  if (ctrl && e.shiftKey && key === 'z') actions.z = redo;
  let action = actions[key] || null;
  if (!ctrl && key === 'Delete') action = removeGlyphs;
  if (!ctrl && (key === '+' || key === '=')) action = () => zoom(1);
  if (!ctrl && key === '-') action = () => zoom(-1);
  if (!ctrl && key.startsWith('Arrow') && e.target.closest('#grid')) {
    action = () => {
      const cell = neighbour(key);
      if (cell) select(parseInt(cell.dataset.code, 16), e.shiftKey ? 'range' : 'one');
    };
  }
  if (!action) return;
  e.preventDefault();
  action();
}

function fillMaps(names) {
  for (const [id, none] of [['preview-map', null], ['import-map', 'none (the file\'s codes)']]) {
    const select = $(id);
    if (none) select.append(new Option(none, ''));
    for (const name of names) select.append(new Option(name, name, false, id === 'preview-map' && name === 'cp437'));
  }
}

async function offerRestore() {
  let saved;
  try {
    saved = await loadSaved();
  } catch (error) {
    return;
  }
  if (!saved) return;
  $('restore-what').textContent = saved.fileName + ', kept ' + new Date(saved.savedAt).toLocaleString();
  $('restore-offer').hidden = false;
  $('restore').addEventListener('click', () => {
    const both = new Uint8Array(saved.file.length + saved.state.length);
    both.set(saved.file, 0);
    both.set(saved.state, saved.file.length);
    const reply = call({op: 'restore', fileBytes: saved.file.length}, both);
    opened(reply, 'Restored', saved.file, saved.token, true);
    if (reply.ok) $('restore-offer').hidden = true;
  });
}

function setup() {
  $('open').addEventListener('change', (e) => openFile(e.target.files[0]));
  document.body.addEventListener('dragover', (e) => e.preventDefault());
  document.body.addEventListener('drop', (e) => {
    e.preventDefault();
    openFile(e.dataTransfer.files[0]);
  });
  $('grid').addEventListener('click', (e) => {
    const cell = e.target.closest('.cell');
    if (!cell) return;
    const how = e.shiftKey ? 'range' : (e.ctrlKey || e.metaKey) ? 'toggle' : 'one';
    select(parseInt(cell.dataset.code, 16), how);
    $('grid').focus();
  });
  setupCanvas();
  for (const button of document.querySelectorAll('[data-edit]')) {
    button.addEventListener('click', () => edit(button.dataset.edit));
  }
  const buttons = {undo, redo, copy, paste, add: addGlyph, remove: removeGlyphs,
    'save-rebuilt': () => saveFile({op: 'rebuilt'}), 'save-dump': () => saveFile({op: 'dump'}),
    export: () => saveFile({op: 'export', font: view.font, format: $('export-format').value,
      width: $('export-width').value === '' ? null : Number($('export-width').value)}),
    'import-preview': () => runImport(false), 'import-apply': () => runImport(true)};
  for (const [id, action] of Object.entries(buttons)) $(id).addEventListener('click', action);
  $('import-file').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (!file) return;
    view.importBytes = new Uint8Array(await file.arrayBuffer());
    view.importName = file.name;
  });
  $('preview-text').addEventListener('input', schedulePreview);
  $('preview-map').addEventListener('change', schedulePreview);
  document.addEventListener('keydown', onKey);
  window.addEventListener('pagehide', () => keeper.settle());
}

async function start() {
  setup();
  try {
    view.session = await loadSession();
  } catch (error) {
    return setStatus('The studio could not start: ' + error, true);
  }
  fillMaps(call({op: 'maps'}).maps);
  $('open').disabled = false;
  setStatus('Open a target or dump file, or drop one on the page.');
  await offerRestore();
  // For tests and the curious: the session and the keeper.
  window.fontblockStudio = {view, call, settle: () => keeper.settle()};
}

start();
