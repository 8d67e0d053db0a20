// The page around the program: loads fontblock.js, names the chosen target and dump
// files in the program's folder and reads them for the program where it asks, runs the
// program and shows its canvas, passes the canvas's keys and pointer to it, and offers
// the files it writes as downloads, made of what it wrote and of stretches of the chosen
// files. The program reaches this script through Module.page (page_library.js).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const stage = $('stage');
  const statusLine = $('status');
  const messages = $('messages');
  const targetInput = $('target');
  const dumpInput = $('dump');
  const aspectBox = $('aspect');
  const restartButton = $('restart');
  const keysPanel = $('keys');

  let program = null;  // the module, once loaded
  let running = false;
  let aspect = false;
  let image = null;  // the canvas's ImageData
  const events = [];  // what the program has not taken yet
  let wake = null;  // resumes the program's wait for an event
  let timer = null;
  const offers = new Map();  // file name -> its entry in the list of files written
  const storing = new Map();  // file name -> the storing of its latest large offer
  let offersMade = 0;
  // The files chosen on the page, by the number the program knows them by. They stay in
  // the browser: the program reads the stretches it needs, and a file offered refers
  // to the stretches it copied.
  const chosenFiles = [];
  // Files holding up to this many bytes of the program's memory are offered from
  // memory (stretches of chosen files hold none). The browser keeps such memory to a
  // few hundred MB (Chromium refuses blobs past about 500 MB), so a file holding more
  // goes to the page's own disk space first, the origin's private file system, and is
  // offered from there.
  const largeOfferBytes = 64 * 1024 * 1024;

  function setStatus(text, state, failed) {
    statusLine.textContent = text;
    statusLine.dataset.state = state;
    statusLine.classList.toggle('failed', Boolean(failed));
  }

  function report(text) {
    messages.textContent += text;
  }

  // --- Events for the program: the wait ends at the first one.
  function wakeProgram() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    const resume = wake;
    wake = null;
    if (resume) resume();
  }

  function queue(event) {
    if (!running) return;
    events.push(event);
    wakeProgram();
  }

  canvas.addEventListener('keydown', (e) => {
    if (e.metaKey) return;  // the system's own shortcuts
    // Keys the browser would act on (F1, F3, F5, Ctrl+F5, Backspace, Tab...) are the
    // program's while the canvas has the focus.
    e.preventDefault();
    if (e.isComposing) return;
    queue({kind: 0, key: e.key, code: e.code, shift: e.shiftKey, ctrl: e.ctrlKey,
           alt: e.altKey, repeat: e.repeat});
  });

  function pointer(e) {
    const box = canvas.getBoundingClientRect();
    queue({kind: 1, x: Math.floor(e.clientX - box.left), y: Math.floor(e.clientY - box.top),
           width: Math.round(box.width), height: Math.round(box.height), aspect,
           buttons: e.buttons});
  }
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    canvas.focus();
    // A drag past the canvas's edge keeps reaching the program, clamped to the picture.
    canvas.setPointerCapture(e.pointerId);
    pointer(e);
  });
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerup', pointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // --- The canvas's size: whole steps of the picture, as large as the window allows.
  function layout() {
    if (!program) return;
    const full = document.fullscreenElement === stage;
    // Beside the keys' panel, less its width and the gap.
    const width = full ? stage.clientWidth
                       : document.documentElement.clientWidth - 24 - keysPanel.offsetWidth - 16;
    const height = full ? stage.clientHeight : window.innerHeight - stage.offsetTop - 8;
    const size = program._fb_canvas_size(Math.max(1, width), Math.max(1, height), aspect ? 1 : 0);
    canvas.style.width = (size >>> 16) + 'px';
    canvas.style.height = (size & 0xffff) + 'px';
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function setAspect(on) {
    aspect = on;
    aspectBox.checked = on;
    layout();
  }
  aspectBox.addEventListener('change', () => {
    setAspect(aspectBox.checked);
    canvas.focus();
  });

  // --- Files written, offered as downloads, one entry per name.
  function entryFor(name) {
    let entry = offers.get(name);
    if (!entry) {
      const item = document.createElement('li');
      const link = document.createElement('a');
      const size = document.createElement('span');
      link.textContent = name;
      item.append(link, size);
      $('downloads').append(item);
      entry = {item, link, size};
      offers.set(name, entry);
    }
    return entry;
  }

  function offer(name, blob) {
    const entry = entryFor(name);
    if (entry.link.href) URL.revokeObjectURL(entry.link.href);
    entry.link.href = URL.createObjectURL(blob);
    entry.link.download = name;
    entry.link.textContent = name;
    entry.size.textContent = ' ' + blob.size + ' bytes';
    entry.item.dataset.size = String(blob.size);
    entry.item.dataset.offer = String(++offersMade);
  }

  // Writes `parts` to file `name` of the origin's private file system; returns it.
  async function storeLarge(name, parts) {
    const folder = await navigator.storage.getDirectory();
    const handle = await folder.getFileHandle(name, {create: true});
    const writable = await handle.createWritable();
    for (const part of parts) await writable.write(part);
    await writable.close();
    return handle.getFile();
  }

  // What earlier visits left in the origin's private file system.
  async function clearStored() {
    if (!navigator.storage || !navigator.storage.getDirectory) return;
    const folder = await navigator.storage.getDirectory();
    for await (const name of folder.keys()) await folder.removeEntry(name);
  }

  function pictureCanvas(rgba, width, height) {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    const picture = new ImageData(new Uint8ClampedArray(rgba), width, height);
    c.getContext('2d').putImageData(picture, 0, 0);
    return c;
  }

  // What the program calls (page_library.js).
  const page = {
    waitForEvent(timeoutMs, resume) {
      if (events.length > 0) {
        resume();
        return;
      }
      wake = resume;
      if (timeoutMs >= 0) timer = setTimeout(wakeProgram, timeoutMs);
    },
    takeEvent() {
      return events.shift() || null;
    },
    show(rgba, width, height) {
      if (!image || image.width !== width || image.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
      }
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    write: report,
    // Resolves to the `length` bytes of chosen file `chosen` from offset `from`.
    readChosen(chosen, from, length) {
      return chosenFiles[chosen].slice(from, from + length).arrayBuffer()
          .then((buffer) => new Uint8Array(buffer));
    },
    // `parts`: views of the program's memory and stretches {chosen, from, length}.
    offer(name, parts) {
      const held = (part) => part instanceof Uint8Array;
      const size = parts.reduce((sum, part) => sum + part.length, 0);
      const heldBytes = parts.reduce((sum, part) => sum + (held(part) ? part.length : 0), 0);
      const pieces = parts.map((part) => held(part) ? part :
          chosenFiles[part.chosen].slice(part.from, part.from + part.length));
      if (heldBytes <= largeOfferBytes || !navigator.storage || !navigator.storage.getDirectory) {
        offer(name, new Blob(pieces, {type: 'application/octet-stream'}));
        return;
      }
      // The program's memory may change before the file is stored: it is copied first.
      const copies = pieces.map((part) => held(part) ? part.slice() : part);
      const entry = entryFor(name);
      entry.size.textContent = ' ' + size + ' bytes (being stored for download)';
      const before = storing.get(name) || Promise.resolve();
      const stored = before.then(() => storeLarge(name, copies)).then((file) => offer(name, file))
          .catch((e) => report('fontblock: ' + name + ' cannot be offered: ' + e + '\n'));
      storing.set(name, stored);
    },
    screenshot(name, rgba, width, height) {
      pictureCanvas(rgba, width, height).toBlob((blob) => offer(name, blob), 'image/png');
    },
    toggleAspect() {
      setAspect(!aspect);
    },
    toggleFullscreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else {
        stage.requestFullscreen().catch(() => {});
      }
    },
  };

  // --- Files chosen on the page: the target (the program then starts) and the dump.
  function withString(text, body) {
    const bytes = program.lengthBytesUTF8(text) + 1;
    const at = program._malloc(bytes);
    program.stringToUTF8(text, at, bytes);
    try {
      return body(at);
    } finally {
      program._free(at);
    }
  }

  // Names `file` in the program's folder; returns the name it is stored under.
  function put(file, asDump) {
    chosenFiles.push(file);
    const chosen = chosenFiles.length - 1;
    return program.UTF8ToString(withString(file.name, (name) =>
        program._fb_choose(name, chosen, file.size, asDump ? 1 : 0)) >>> 0);
  }

  let target = null;
  // A dump chosen while the program is not running, given to it when it next starts,
  // under the dump name of the target it starts on.
  let pendingDump = null;

  function putDump(file) {
    report('Dump file ' + file.name + ' given as ' + put(file, true) + '\n');
  }

  async function run() {
    if (pendingDump) {
      const file = pendingDump;
      pendingDump = null;
      putDump(file);
    }
    running = true;
    events.length = 0;
    targetInput.disabled = true;
    dumpInput.disabled = false;
    restartButton.hidden = true;
    setStatus('Running on ' + target + '.', 'running');
    canvas.focus();
    let status;
    try {
      status = await program.ccall('fb_run', 'number', [], [], {async: true});
    } catch (e) {
      running = false;
      setStatus('The program failed: ' + e, 'failed', true);
      return;
    }
    running = false;
    wakeProgram();
    statusLine.dataset.exitStatus = String(status);
    setStatus('The program ended with exit status ' + status + '.', 'ended', status !== 0);
    targetInput.disabled = false;
    restartButton.hidden = false;
  }

  targetInput.addEventListener('change', () => {
    const file = targetInput.files[0];
    if (!file) return;
    // The same file chosen again (changed meanwhile) starts the program again.
    targetInput.value = '';
    target = put(file, false);
    report('Target ' + target + ', ' + file.size + ' bytes\n');
    run();
  });

  dumpInput.addEventListener('change', () => {
    const file = dumpInput.files[0];
    if (!file) return;
    dumpInput.value = '';
    if (running) {
      putDump(file);
    } else {
      pendingDump = file;
      report('Dump file ' + file.name + ' kept for the program\'s next start: Shift+F3 loads it then\n');
    }
    canvas.focus();
  });

  restartButton.addEventListener('click', () => {
    report('--- restarted\n');
    run();
  });

  setStatus('Loading the program…', 'loading');
  clearStored().catch(() => {});
  createFontblock({page, print: (s) => report(s + '\n'), printErr: (s) => report(s + '\n')})
      .then((module) => {
        program = module;
        layout();
        targetInput.disabled = false;
        dumpInput.disabled = false;
        setStatus('Choose a target file to start the program on it.', 'idle');
      })
      .catch((e) => setStatus('The program could not be loaded: ' + e, 'failed', true));
})();
