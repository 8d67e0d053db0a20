// The page's door into the WebAssembly session (studio_session.h): a request as JSON and
// a file's bytes in, the reply's JSON and bytes out.
import createStudio from './fontblock-studio.js';

// The address of `size` bytes of the module's memory; addresses past 2 GiB come back
// from WebAssembly as negative numbers, hence the unsigned shift.
function allocate(m, size) {
  const at = m._malloc(size) >>> 0;
  if (!at) throw new RangeError('the page\'s memory cannot hold ' + size + ' more bytes');
  return at;
}

export async function loadSession() {
  const m = await createStudio();
  return {
    // The reply object, with `bytes` (a Uint8Array of its own) when the reply has bytes.
    call(request, bytes) {
      const text = JSON.stringify(request);
      const length = m.lengthBytesUTF8(text) + 1;
      const textAt = allocate(m, length);
      m.stringToUTF8(text, textAt, length);
      let bytesAt = 0;
      if (bytes && bytes.length) {
        try {
          bytesAt = allocate(m, bytes.length);
        } catch (error) {
          m._free(textAt);
          throw error;
        }
        m.HEAPU8.set(bytes, bytesAt);
      }
      try {
        const replyAt = m._fb_studio_call(textAt, bytesAt, bytes ? bytes.length : 0) >>> 0;
        const reply = JSON.parse(m.UTF8ToString(replyAt));
        const size = m._fb_studio_reply_size() >>> 0;
        if (size) {
          const at = m._fb_studio_reply_bytes() >>> 0;
          reply.bytes = m.HEAPU8.slice(at, at + size);
        }
        return reply;
      } finally {
        m._free(textAt);
        if (bytesAt) m._free(bytesAt);
      }
    },
  };
}
