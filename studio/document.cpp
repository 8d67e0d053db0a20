/*
 * Edits a store opened from a file's bytes and records what changed as undo steps. Most edits go
 * through change(), which runs them on a copy of one font and puts the copy in place only on
 * success. Strokes work differently: paint writes into the current store at once, and endStroke
 * compares the result with the font that beginStroke saved. Both ways end in recordIfChanged,
 * which drops a step that altered nothing. change, beginStroke, undo and redo first end an open
 * stroke, so that the history is up to date before they go on.
 */
#include "studio/document.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "edit/font_transform.h"
#include "edit/glyph_copy.h"
#include "edit/glyph_edit.h"
#include "fontstore/glyph_transform.h"

namespace studio {

namespace {

using fontstore::Font;
using fontstore::Glyph;

// The glyph records are compared as raw bytes, so a difference in any byte of a record counts as a
// change. The sizes are compared first to keep memcmp inside both vectors, and empty vectors skip
// it because their data() may be null.
bool sameFont(const Font& a, const Font& b) {
  return a.name.length == b.name.length && a.name.chars == b.name.chars &&
         a.glyphCount == b.glyphCount && a.glyphs.size() == b.glyphs.size() &&
         (a.glyphs.empty() ||
          std::memcmp(a.glyphs.data(), b.glyphs.data(), a.glyphs.size() * sizeof(Glyph)) == 0);
}

// The codes in their first order, each once.
std::vector<uint16_t> distinct(const std::vector<uint16_t>& codes) {
  // {0x41, 0x42, 0x41} gives {0x41, 0x42}. Without this a code chosen twice would be widened twice
  // by one edit and counted twice in the step's name.
  std::vector<uint16_t> out;
  for (uint16_t c : codes) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// "0x0041" for one glyph, "3 glyphs" for more.
std::string glyphsText(const std::vector<uint16_t>& codes) {
  if (codes.size() == 1) return fontstore::codeText(codes[0]);
  return std::to_string(codes.size()) + " glyphs";
}

std::string fontText(int font) { return "Font " + std::to_string(font); }

io::Status checkSelection(const Font& font, const std::vector<uint16_t>& codes) {
  if (codes.empty()) return io::Status::refused("No glyph is selected");
  for (uint16_t c : codes) {
    if (fontstore::findGlyph(font, c) == nullptr)
      return io::Status::refused("The font has no glyph " + fontstore::codeText(c));
  }
  return io::Status();
}

io::Status widen(Font& font, uint16_t code, int by) {
  // Dereferenced without a test: apply runs checkSelection on the same font first, and widening
  // removes no glyph.
  Glyph& g = *fontstore::findGlyph(font, code);
  // The sum is an int, so a width of 0 less 1 is -1 and is clamped, where uint8_t would wrap to
  // 255. A glyph already at the limit keeps its width, and if nothing else changed no step is
  // recorded.
  g.width = static_cast<uint8_t>(
      std::clamp(g.width + by, fontstore::kMinEditWidth, fontstore::kMaxEditWidth));
  return io::Status();
}

fontstore::GlyphOp opOf(Edit edit) {
  switch (edit) {
    case Edit::kFlipH:
      return fontstore::GlyphOp::kFlipH;
    case Edit::kFlipV:
      return fontstore::GlyphOp::kFlipV;
    case Edit::kInvert:
      return fontstore::GlyphOp::kInvert;
    case Edit::kBold:
      return fontstore::GlyphOp::kBold;
    case Edit::kShiftLeft:
      return fontstore::GlyphOp::kShiftLeft;
    case Edit::kShiftRight:
      return fontstore::GlyphOp::kShiftRight;
    case Edit::kShiftUp:
      return fontstore::GlyphOp::kShiftUp;
    case Edit::kShiftDown:
      return fontstore::GlyphOp::kShiftDown;
    // Takes kClear. The two width edits have no GlyphOp and do not get here, because applyOne
    // handles them first.
    default:
      return fontstore::GlyphOp::kClear;
  }
}

io::Status applyOne(Font& font, uint16_t code, Edit edit) {
  if (edit == Edit::kWider) return widen(font, code, 1);
  if (edit == Edit::kNarrower) return widen(font, code, -1);
  auto report = edit::transformGlyphs(font, code, {fontstore::GlyphTransform{opOf(edit)}});
  return report.status();
}

}  // namespace

std::string editName(Edit edit) {
  switch (edit) {
    case Edit::kWider:
      return "Wider";
    case Edit::kNarrower:
      return "Narrower";
    case Edit::kFlipH:
      return "Flip horizontally";
    case Edit::kFlipV:
      return "Flip vertically";
    case Edit::kInvert:
      return "Invert";
    case Edit::kBold:
      return "Bold";
    case Edit::kShiftLeft:
      return "Shift left";
    case Edit::kShiftRight:
      return "Shift right";
    case Edit::kShiftUp:
      return "Shift up";
    case Edit::kShiftDown:
      return "Shift down";
    case Edit::kClear:
      return "Clear";
  }
  return "Edit";
}

io::Result<Document> Document::open(const std::string& name, Bytes bytes, HistoryLimits limits) {
  Document d;
  d.name_ = name;
  // Shared, so that lending the bytes to a ByteFiles, here and again for each rebuild or room
  // check, does not copy the file.
  d.fileBytes_ = std::make_shared<Bytes>(std::move(bytes));
  ByteFiles files;
  files.put(name, d.fileBytes_);
  auto loaded = storefile::openStore(files, name);
  if (!loaded.ok()) return loaded.status();
  d.opened_ = std::move(*loaded);
  // From here the two stores part: edits go to current_, while opened_ is the baseline that revert
  // and changes() read.
  d.current_ = d.opened_;
  d.history_ = History(limits);
  return d;
}

// The pointer leads straight into current_, so a write through it is seen at once and is not in
// the history. Callers must record the change themselves, as change() does.
io::Result<Font*> Document::checkedFont(int font) {
  if (font < 0 || font >= fontstore::kFontCount)
    return io::Status::refused("There is no font " + std::to_string(font) +
                               "; the fonts are 0 to 3");
  return &current_.fonts[static_cast<size_t>(font)];
}

// Expects current_ to hold the new font already; only the earlier state is passed in.
void Document::recordIfChanged(uint8_t font, const Font& before, const std::string& name) {
  const Font& after = current_.fonts[font];
  if (sameFont(before, after)) return;
  history_.record(Step{name, {FontChange::between(font, before, after)}});
}

template <class Change>
io::Status Document::change(int font, const std::string& name, Change&& change) {
  // Ends the stroke before the copy is taken, so that the stroke is a step of its own and its
  // pixels are in the copy. This happens even if the edit is then refused.
  endStroke();
  auto target = checkedFont(font);
  if (!target.ok()) return target.status();
  // Working on a copy makes an edit of several glyphs all or nothing: a refusal at the third of
  // five drops the two already done.
  Font edited = **target;
  io::Status s = change(edited);
  if (!s.ok()) return s.at(fontText(font));
  // Puts the edited font in place and keeps the old one for the comparison.
  const Font before = std::exchange(**target, std::move(edited));
  recordIfChanged(static_cast<uint8_t>(font), before, name);
  return io::Status();
}

io::Status Document::beginStroke(int font, uint16_t code) {
  endStroke();
  auto target = checkedFont(font);
  if (!target.ok()) return target.status();
  if (fontstore::findGlyph(**target, code) == nullptr)
    return io::Status::refused("The font has no glyph " + fontstore::codeText(code))
        .at(fontText(font));
  // The whole font is saved, not just the glyph, because recordIfChanged compares whole fonts.
  stroke_ = Stroke{static_cast<uint8_t>(font), code, **target};
  return io::Status();
}

bool Document::paint(int x, int y, bool on) {
  if (!stroke_) return false;
  // Looked up again on each call, so that no pointer into the glyph vector is held between pointer
  // moves.
  Glyph* g = fontstore::findGlyph(current_.fonts[stroke_->font], stroke_->code);
  if (g == nullptr || x < 0 || y < 0 || x >= g->width || y >= fontstore::glyphHeight(*g))
    return false;
  if (fontstore::pixel(*g, x, y) == on) return false;
  fontstore::setPixel(*g, x, y, on);
  return true;
}

void Document::endStroke() {
  if (!stroke_) return;
  Stroke s = std::move(*stroke_);
  // Moving out of the optional leaves it engaged. Without the reset, inStroke() would stay true
  // and the next endStroke would compare against a moved-from font.
  stroke_.reset();
  recordIfChanged(s.font, s.before, "Stroke on " + fontstore::codeText(s.code));
}

io::Status Document::apply(Edit edit, const Selection& selection) {
  const std::vector<uint16_t> codes = distinct(selection.codes);
  return change(selection.font, editName(edit) + " " + glyphsText(codes), [&](Font& font) {
    io::Status s = checkSelection(font, codes);
    // The loop stops at the first refusal, and its status makes change() discard the copy.
    for (size_t i = 0; s.ok() && i < codes.size(); ++i) s = applyOne(font, codes[i], edit);
    return s;
  });
}

io::Status Document::addGlyph(int font, uint16_t code, int width, int height) {
  return change(font, "Add glyph " + fontstore::codeText(code),
                [&](Font& f) { return edit::addGlyph(f, code, width, height); });
}

io::Status Document::removeGlyphs(const Selection& selection) {
  const std::vector<uint16_t> codes = distinct(selection.codes);
  return change(selection.font, "Remove " + glyphsText(codes), [&](Font& font) {
    io::Status s = checkSelection(font, codes);
    // Each removal sees the font the last one left, so a refusal to remove the final glyph comes
    // after the others are gone from the copy; the current font still has them all.
    for (size_t i = 0; s.ok() && i < codes.size(); ++i) s = edit::removeGlyph(font, codes[i]);
    return s;
  });
}

io::Status Document::copy(const Selection& selection, Clipboard& clipboard) const {
  if (selection.font < 0 || selection.font >= fontstore::kFontCount)
    return io::Status::refused("There is no font " + std::to_string(selection.font) +
                               "; the fonts are 0 to 3");
  // An open stroke stays open here, and the pixels painted so far are copied, since they are
  // already in current_.
  const Font& font = current_.fonts[static_cast<size_t>(selection.font)];
  const std::vector<uint16_t> codes = distinct(selection.codes);
  io::Status s = checkSelection(font, codes);
  if (!s.ok()) return s.at(fontText(selection.font));
  // Cleared only after the selection has passed, so that a refused copy keeps the old clipboard.
  clipboard.glyphs.clear();
  for (uint16_t c : codes) clipboard.glyphs.push_back(*fontstore::findGlyph(font, c));
  return io::Status();
}

io::Status Document::paste(const Clipboard& clipboard, const Selection& selection) {
  const std::vector<uint16_t> codes = distinct(selection.codes);
  const size_t copied = clipboard.glyphs.size();
  if (copied == 0) return io::Status::refused("The clipboard is empty");
  // An empty selection is let through here, so that checkSelection refuses it in its own words.
  if (copied != 1 && copied != codes.size() && !codes.empty()) {
    return io::Status::refused("The clipboard holds " + std::to_string(copied) +
                               " glyphs; select 1 or " + std::to_string(copied) + " to paste onto");
  }
  return change(selection.font, "Paste onto " + glyphsText(codes), [&](Font& font) {
    io::Status s = checkSelection(font, codes);
    for (size_t i = 0; s.ok() && i < codes.size(); ++i) {
      Glyph g = clipboard.glyphs[copied == 1 ? 0 : i];
      // copyGlyphs takes a source font and a range of codes. The copied glyph therefore gets the
      // target's code and goes alone into a one-glyph font, from which the range of that single
      // code picks it.
      g.code = codes[i];
      const Font source = [&] {
        Font one;
        one.glyphs = {g};
        one.glyphCount = 1;
        return one;
      }();
      auto report = edit::copyGlyphs(font, source, {codes[i], codes[i]}, false);
      s = report.status();
    }
    return s;
  });
}

io::Status Document::revert(const Selection& selection) {
  const std::vector<uint16_t> codes = distinct(selection.codes);
  // Checked here because opened_ is indexed below, before change() makes its own check.
  if (selection.font < 0 || selection.font >= fontstore::kFontCount) {
    return checkedFont(selection.font).status();
  }
  const Font& earlier = opened_.fonts[static_cast<size_t>(selection.font)];
  return change(selection.font, "Revert " + glyphsText(codes), [&](Font& font) {
    // checkSelection would be wrong here: a code the current font lacks may be one to put back
    // from the opened store. Only an empty selection is refused up front.
    io::Status s = codes.empty() ? io::Status::refused("No glyph is selected") : io::Status();
    for (size_t i = 0; s.ok() && i < codes.size(); ++i)
      s = edit::restoreGlyph(font, earlier, codes[i]).status();
    return s;
  });
}

io::Result<ImportPreview> Document::previewImport(std::string bytes, const std::string& fileName,
                                                  const convert::ImportRequest& request,
                                                  int font) const {
  if (font < 0 || font >= fontstore::kFontCount)
    return io::Status::refused("There is no font " + std::to_string(font) +
                               "; the fonts are 0 to 3");
  Font copy = current_.fonts[static_cast<size_t>(font)];
  ImportPreview preview;
  convert::ImportRequest r = request;
  // The report goes to the preview even when the caller asked for none. The caller's own selection
  // is written only after success, so a refusal leaves it alone.
  r.selection = &preview.selection;
  auto changes = convert::importFont(std::move(bytes), fileName, r, copy);
  if (!changes.ok()) return changes.status().at(fontText(font));
  preview.changes = std::move(*changes);
  if (request.selection != nullptr) *request.selection = preview.selection;
  return preview;
}

io::Result<ImportPreview> Document::import(std::string bytes, const std::string& fileName,
                                           const convert::ImportRequest& request, int font) {
  ImportPreview preview;
  io::Status s =
      change(font, "Import " + fileName + " onto font " + std::to_string(font), [&](Font& f) {
        convert::ImportRequest r = request;
        r.selection = &preview.selection;
        // Moving the bytes is sound because change() calls this at most once.
        auto changes = convert::importFont(std::move(bytes), fileName, r, f);
        if (changes.ok()) preview.changes = std::move(*changes);
        return changes.status();
      });
  if (!s.ok()) return s;
  if (request.selection != nullptr) *request.selection = preview.selection;
  return preview;
}

bool Document::undo() {
  // A stroke in progress becomes a step first, so if it changed pixels it is what this undo takes
  // back.
  endStroke();
  const Step* step = history_.undo();
  if (step == nullptr) return false;
  // recordIfChanged puts a single FontChange in a step, so the order of this loop makes no
  // difference to those steps.
  for (const FontChange& c : step->changes) c.undo(current_.fonts[c.font]);
  return true;
}

bool Document::redo() {
  endStroke();
  const Step* step = history_.redo();
  if (step == nullptr) return false;
  for (const FontChange& c : step->changes) c.redo(current_.fonts[c.font]);
  return true;
}

}  // namespace studio
