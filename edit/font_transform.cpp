/*
 * Runs a list of pixel operations over one glyph or a whole font, in place. The whole list is
 * checked before the first pixel moves, so a refusal leaves the font untouched. Each glyph is then
 * compared with a copy taken beforehand to count real changes.
 */
#include "edit/font_transform.h"

#include <span>

namespace edit {

using fontstore::GlyphOp;
using io::Status;

namespace {

bool isShift(GlyphOp op) {
  return op == GlyphOp::kShiftLeft || op == GlyphOp::kShiftRight || op == GlyphOp::kShiftUp ||
         op == GlyphOp::kShiftDown;
}

Status checkOps(const std::vector<fontstore::GlyphTransform>& ops, int fontHeight) {
  for (const fontstore::GlyphTransform& t : ops) {
    if (isShift(t.op) && t.argument < 1) {
      return Status::refused(std::string(fontstore::opName(t.op)) + " " +
                             std::to_string(t.argument) + ": a shift is 1 or more");
    }
    // The range test must come before the cast: 425 would wrap to 169 and could pass as a valid
    // height code.
    if (t.op == GlyphOp::kSetHeight &&
        (t.argument < 0 || t.argument > 255 ||
         !fontstore::allowsHeightCode(fontHeight, static_cast<uint8_t>(t.argument)))) {
      return Status::refused("set-height " + std::to_string(t.argument) + ": the font is " +
                             std::to_string(fontHeight) +
                             " rows high; its glyphs may take the height codes of no more rows "
                             "(6: 8 rows, 169 and 170: 13 rows, 197: 6 rows)");
    }
  }
  return Status();
}

}  // namespace

io::Result<TransformReport> transformGlyphs(fontstore::Font& font, std::optional<uint16_t> code,
                                            const std::vector<fontstore::GlyphTransform>& ops) {
  std::span<fontstore::Glyph> glyphs = fontstore::glyphsInUse(font);
  if (code) {
    fontstore::Glyph* one = fontstore::findGlyph(font, *code);
    if (!one) return Status::refused("The font has no glyph " + fontstore::codeText(*code));
    // A span of one lets the loop below serve both cases.
    glyphs = std::span(one, 1);
  }
  // The height is measured once, before any operation can alter it.
  Status s = checkOps(ops, fontstore::fontHeight(font));
  if (!s.ok()) return s;

  TransformReport report;
  for (fontstore::Glyph& g : glyphs) {
    const fontstore::Glyph before = g;
    for (const fontstore::GlyphTransform& t : ops) {
      const int lost = fontstore::applyTransform(g, t);
      if (lost == 0) continue;
      // One line for each operation that lost pixels, so a glyph can appear several times.
      report.lost.push_back(fontstore::codeText(g.code) + ": " + fontstore::transformText(t) +
                            " pushed out " + std::to_string(lost) + " pixel" +
                            (lost == 1 ? "" : "s"));
    }
    // Adds 0 or 1. Operations that cancel out leave the glyph uncounted.
    report.glyphsChanged += !fontstore::sameVisibleGlyph(before, g);
  }
  return report;
}

}  // namespace edit
