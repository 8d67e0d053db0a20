// The studio page's one door into the document: the page sends a request as JSON, with
// the bytes of a file when it has one to give, and gets a reply as JSON, with the bytes
// of a file when one was asked for. Every font rule stays in studio::Document and the
// libraries under it; the page draws what the replies say and forwards what the user
// does.
//
// Requests are {"op": NAME, ...}; every reply has "ok" (true or false) and, when false,
// "error": one line in the tool's words. A request that changes the document replies
// with "fonts", the fonts whose glyphs changed, so that the page redraws only those.
//   open {name} + bytes                 a target or dump file; a new document
//   state                               fonts, history, room, problems, changes
//   glyphs {font}                       every glyph of a font, in the font's order
//   strokeBegin {font, code}, paint {x, y, on}, strokeEnd
//   edit {edit, font, codes}            "wider", "flipH", ... (editNamed)
//   add {font, code, width, height}, remove {font, codes}
//   copy {font, codes}, paste {font, codes}, revert {font, codes}
//   undo, redo
//   import {font, file, apply, format?, only?, map?, fit?, cropTop?, face?, size?} + bytes
//   render {text, map?}                 the four fonts' preview: bytes, one a pixel
//   rebuilt, dump, export {font, format} the file's bytes, its name in "name"
//   save                                the document for the browser's storage
//   restore + bytes                     a saved document back
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "studio/document.h"

namespace studio_page {

struct Reply {
  std::string json;
  std::vector<uint8_t> bytes;
};

class StudioSession {
 public:
  // One request (`requestJson`) with its file bytes (`bytes`, empty when none).
  Reply call(const std::string& requestJson, std::span<const uint8_t> bytes);

  bool hasDocument() const { return document_.has_value(); }

 private:
  std::optional<studio::Document> document_;
  // The page's clipboard: it outlives a document, so that glyphs copied from one file
  // are pasted onto the next.
  studio::Clipboard clipboard_;
};

// The edit named as the page names it ("flipH"), none for another name.
std::optional<studio::Edit> editNamed(const std::string& name);

}  // namespace studio_page
