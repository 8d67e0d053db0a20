// The studio page's WebAssembly side: one session, called by the page's bridge.js with a
// request's JSON and a file's bytes. The reply's JSON and bytes stay here until the next
// call, for the page to copy out.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "hosts/web/studio/studio_session.h"

namespace {

studio_page::StudioSession& session() {
  static studio_page::StudioSession s;
  return s;
}

studio_page::Reply& lastReply() {
  static studio_page::Reply r;
  return r;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* fb_studio_call(const char* request, const uint8_t* bytes,
                                                size_t size) {
  lastReply() = {};
  lastReply() = session().call(request, std::span<const uint8_t>(bytes, bytes ? size : 0));
  return lastReply().json.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* fb_studio_reply_bytes() { return lastReply().bytes.data(); }

EMSCRIPTEN_KEEPALIVE size_t fb_studio_reply_size() { return lastReply().bytes.size(); }

}  // extern "C"
