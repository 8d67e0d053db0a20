/*
 * Moves glyphs between fonts by code, with putGlyph deciding between replacing and adding. Copying
 * a range first collects and checks the glyphs, then fills a copy of the font that takes the
 * original's place only at the end. Restoring handles one code and edits the font directly.
 */
#include "edit/glyph_copy.h"

#include <algorithm>

#include "edit/glyph_edit.h"
#include "fontstore/glyph_transform.h"

namespace edit {

using fontstore::Font;
using fontstore::Glyph;
using io::Status;

namespace {

std::string rangeText(CodeRange range) {
  if (range.first == range.last) return "glyph " + fontstore::codeText(range.first);
  return "glyph in " + fontstore::codeText(range.first) + "-" + fontstore::codeText(range.last);
}

}  // namespace

io::Result<CopyReport> copyGlyphs(Font& font, const Font& source, CodeRange range, bool fit) {
  const int height = fontstore::fontHeight(font);
  const uint8_t fontCode = fontstore::heightCodeFor(font, height);
  std::vector<Glyph> taken;
  CopyReport report;
  // Taken by value, so cropping below does not alter the source.
  for (Glyph g : fontstore::glyphsInUse(source)) {
    if (g.code < range.first || g.code > range.last) continue;
    // The first glyph of a code wins. Without this, a later duplicate would overwrite it and be
    // counted as a replacement.
    if (std::any_of(taken.begin(), taken.end(), [&](const Glyph& t) { return t.code == g.code; }))
      continue;
    const int rows = fontstore::glyphHeight(g);
    // A font without glyphs has no height to keep, so nothing is too tall for it.
    if (font.glyphCount > 0 && rows > height) {
      const std::string what = "Glyph " + fontstore::codeText(g.code) + " is " +
                               std::to_string(rows) + " rows high (heightCode " +
                               std::to_string(g.heightCode) + "), taller than the font's " +
                               std::to_string(height) + " rows";
      if (!fit)
        return Status::refused(what).withRemedy(io::Remedy::kFit, "would crop it at the bottom");
      report.changes.push_back(fontstore::codeText(g.code) + ": " + std::to_string(rows) +
                               " rows (heightCode " + std::to_string(g.heightCode) +
                               ") made the font's " + std::to_string(height) + " (heightCode " +
                               std::to_string(fontCode) + "), the rows below cut");
      fontstore::applyTransform(g, {fontstore::GlyphOp::kSetHeight, fontCode});
    }
    taken.push_back(g);
  }
  // A range whose first code is above its last also ends here, as no code lies in it.
  if (taken.empty()) return Status::refused("The other font has no " + rangeText(range));

  // The font may turn out full after some glyphs went in; returning then drops this copy and
  // leaves `font` unchanged.
  Font result = font;
  for (const Glyph& g : taken) {
    bool replaced = false;
    if (!putGlyph(result, g, replaced)) {
      return Status::refused(
          fontstore::fullFontRefusal(g.code, "and those after it were not copied"));
    }
    // The conditional yields the counter itself, so the increment lands in the report.
    ++(replaced ? report.replaced : report.added);
  }
  font = std::move(result);
  return report;
}

io::Result<std::string> restoreGlyph(Font& font, const Font& earlier, uint16_t code) {
  const Glyph* then = fontstore::findGlyph(earlier, code);
  const Glyph* now = fontstore::findGlyph(font, code);
  if (!then && !now) {
    return Status::refused("Neither the font nor the earlier file's has a glyph " +
                           fontstore::codeText(code));
  }
  // The earlier font lacked the code, so going back means removing it; a refusal from removeGlyph
  // is passed on.
  if (!then) {
    Status s = removeGlyph(font, code);
    if (!s.ok()) return s;
    return std::string("removed");
  }
  // Tested before writing, so an identical glyph is reported as unchanged, not restored.
  if (now && fontstore::sameVisibleGlyph(*now, *then)) return std::string("unchanged");
  bool replaced = false;
  if (!putGlyph(font, *then, replaced)) {
    return Status::refused(fontstore::fullFontRefusal(code, "was not put back"));
  }
  return std::string(replaced ? "restored" : "put back");
}

}  // namespace edit
