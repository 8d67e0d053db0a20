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

  fb_page_offer: function (name, pieces, count) {
    pieces >>>= 0;
    var parts = [];
    for (var i = 0; i < count; i++) {
      var at = HEAPU32[(pieces >>> 2) + 2 * i];
      var length = HEAPU32[(pieces >>> 2) + 2 * i + 1];
      parts.push(HEAPU8.subarray(at, at + length));
    }
    // The page copies the parts before it returns.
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
