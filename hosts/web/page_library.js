// The functions browser_page.cpp calls, linked into fontblock.js (--js-library). Each
// hands its call to the page script's object, Module.page (page.js), with the
// program's memory read as the call needs. Addresses are taken as unsigned: the memory
// may grow past 2 GiB.
mergeInto(LibraryManager.library, {
  fb_page_wait__deps: ['$Asyncify'],
  fb_page_wait: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].waitForEvent(timeoutMs, function () { wakeUp(0); });
    });
  },

  // The page reads the stretch of the File (page.js, readChosen) while the program
  // sleeps; the memory may have grown meanwhile, so HEAPU8 is taken after the read.
  fb_page_read__deps: ['$Asyncify'],
  fb_page_read: function (chosen, from, into, length) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].readChosen(chosen, from, length).then(function (bytes) {
        if (bytes.length !== length) {
          wakeUp(0);
          return;
        }
        HEAPU8.set(bytes, into >>> 0);
        wakeUp(1);
      }, function () { wakeUp(0); });
    });
  },

  // The record's layout is EventRecord's in browser_page.cpp.
  fb_page_take: function (record) {
    var e = Module['page'].takeEvent();
    if (!e) return 0;
    record >>>= 0;
    var at = record >>> 2;
    HEAP32[at] = e.kind;
    HEAP32[at + 1] = (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) |
        (e.repeat ? 8 : 0) | (e.aspect ? 16 : 0);
    HEAP32[at + 2] = e.x | 0;
    HEAP32[at + 3] = e.y | 0;
    HEAP32[at + 4] = e.width | 0;
    HEAP32[at + 5] = e.height | 0;
    HEAP32[at + 6] = e.buttons | 0;
    stringToUTF8(e.key || '', record + 28, 32);
    stringToUTF8(e.code || '', record + 60, 32);
    return 1;
  },

  fb_page_show: function (rgba, width, height) {
    rgba >>>= 0;
    // The page copies the pixels before it returns.
    Module['page'].show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },

  fb_page_write: function (text, length) {
    Module['page'].write(UTF8ToString(text >>> 0, length));
  },

  // The records' layout is PartRecord's in browser_page.cpp: held bytes are handed over
  // as a view of the memory, a chosen file's stretch as {chosen, from, length}.
  fb_page_offer: function (name, records, count) {
    records >>>= 0;
    var parts = [];
    for (var i = 0; i < count; i++) {
      var at = records + 24 * i;
      var from = HEAPF64[at >>> 3];
      var length = HEAPF64[(at + 8) >>> 3];
      var chosen = HEAP32[(at + 20) >>> 2];
      if (chosen < 0) {
        var bytes = HEAPU32[(at + 16) >>> 2];
        parts.push(HEAPU8.subarray(bytes, bytes + length));
      } else {
        parts.push({chosen: chosen, from: from, length: length});
      }
    }
    // The page copies the held parts before it returns.
    Module['page'].offer(UTF8ToString(name >>> 0), parts);
  },

  fb_page_screenshot: function (name, rgba, width, height) {
    rgba >>>= 0;
    var picture = HEAPU8.slice(rgba, rgba + width * height * 4);
    Module['page'].screenshot(UTF8ToString(name >>> 0), picture, width, height);
  },

  fb_page_toggle_aspect: function () {
    Module['page'].toggleAspect();
  },

  fb_page_toggle_fullscreen: function () {
    Module['page'].toggleFullscreen();
  },
});
