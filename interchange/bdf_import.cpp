/*
 * Turns parsed BDF glyphs into glyph cells that the font store can hold, either refusing at the
 * first thing that does not fit or changing it and noting the change. The font's height and height
 * code are settled first, since the glyph loop measures against them. Cells are then built in file
 * order, sorted by code, cleared of repeats and cut to the store's limit. The glyphs collect in a
 * separate result, and the target font is written by the last step of importBdfFont, once parsing
 * and conversion have both succeeded.
 */
#include "interchange/bdf_import.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "interchange/glyph_edit.h"
#include "interchange/printable.h"

namespace interchange {

using io::Result;
using io::Status;

namespace {

// Names a glyph by its code when it has one, even a code too big for the store, and otherwise by
// its STARTCHAR line, so that a glyph without a code can still be found in the file.
std::string label(const BdfGlyph& g) {
  std::string s = "glyph \"" + printable(g.name) + "\"";
  if (g.encoding && *g.encoding >= 0)
    return s + " (code " + fontstore::codeText(static_cast<uint64_t>(*g.encoding)) + ")";
  return s + " (line " + std::to_string(g.line) + ")";
}

// The allowed height nearest to `height`; on a tie the taller one, which loses nothing
// (the heights run from the tallest down, so the first of two equally near stays).
int nearestHeight(int height) {
  // Height 7 is one away from both 8 and 6. The loop meets 8 first, and the strict comparison
  // keeps it when 6 comes up equally near.
  int best = fontstore::kGlyphHeights[0];
  for (int h : fontstore::kGlyphHeights) {
    if (std::abs(h - height) < std::abs(best - height)) best = h;
  }
  return best;
}

// Sets the pixels of `g` that the bitmap of `bg` sets, its top row at cell row `top`.
// A set pixel outside the cell's `width` x `height` is counted in `dropped`; with
// `stopOutside` the first such pixel (column, row of the cell) is returned at once.
// Only the rows and bytes the file gives can hold set pixels, so the work stays within
// the file's size however large the box says it is.
std::optional<std::pair<int, int>> placeBitmap(const BdfGlyph& bg, int top, int width, int height,
                                               bool stopOutside, fontstore::Glyph& g,
                                               int& dropped) {
  // The file may give fewer rows than the box claims, so the smaller count bounds the index into
  // the rows.
  const size_t rowsGiven = std::min(static_cast<size_t>(bg.bbxHeight), bg.rows.size());
  for (size_t r = 0; r < rowsGiven; ++r) {
    const std::vector<uint8_t>& bytes = bg.rows[r];
    for (size_t b = 0; b < bytes.size(); ++b) {
      if (bytes[b] == 0) continue;
      for (int bit = 0; bit < 8; ++bit) {
        const int c = static_cast<int>(8 * b) + bit;
        // Bits past the box width are padding that fills up the byte. A box 3 wide with byte E0
        // reads columns 0 to 2 and ignores the other five bits, even if they are set.
        if (c >= bg.bbxWidth) break;
        if ((bytes[b] & (0x80 >> bit)) == 0) continue;
        const int x = bg.bbxX + c;
        const int y = top + static_cast<int>(r);
        if (x >= 0 && x < width && y >= 0 && y < height) {
          fontstore::setPixel(g, x, y, true);
          continue;
        }
        if (stopOutside) return std::pair{x, y};
        ++dropped;
      }
    }
  }
  return std::nullopt;
}

// A converted glyph with its index in the parsed font. After sorting, that index leads back to the
// name and line that a message about a repeated code needs.
struct Placed {
  fontstore::Glyph glyph;
  size_t fileOrder;
};

}  // namespace

// Long: each check below either refuses or, with `fit`, changes the glyph and reports
// it, and they read best in the order a glyph is fitted: code, width, height, pixels.
Result<ImportedGlyphs> importBdfGlyphs(const BdfFont& font, const std::string& fileName, bool fit) {
  const auto& heights = fontstore::heightTable();
  ImportedGlyphs out;
  // `fitHint` says what --fit would do instead, when it would help.
  auto refuse = [&](const std::string& what, const char* fitHint) {
    // An empty hint leaves the parenthesis out, for refusals that fitting cannot avoid. The hint
    // is dereferenced, so it must not be null.
    return Status::refused(fileName + ": " + what +
                           (*fitHint ? std::string(" (--fit ") + fitHint + ")" : ""));
  };

  int ascent = 0, descent = 0;
  // Both properties must be there, as one alone does not give a height. Otherwise the font's box
  // stands in: height 13 with y offset -2 gives ascent 11 and descent 2.
  if (font.fontAscent && font.fontDescent) {
    ascent = *font.fontAscent;
    descent = *font.fontDescent;
  } else if (font.boxHeight > 0) {
    ascent = font.boxHeight + font.boxY;
    descent = -font.boxY;
  } else {
    return refuse(
        "no FONT_ASCENT and FONT_DESCENT, and no FONTBOUNDINGBOX to take the font's height from",
        "");
  }
  const int givenHeight = ascent + descent;
  int cellHeight = givenHeight;
  if (!fontstore::isGlyphHeight(givenHeight)) {
    if (!fit) {
      return refuse("the font is " + std::to_string(givenHeight) + " rows tall (FONT_ASCENT " +
                        std::to_string(ascent) + " + FONT_DESCENT " + std::to_string(descent) +
                        "); the font block holds heights 6, 8 and 13",
                    "would crop or pad it at the bottom");
    }
    // The ascent stays as given, and glyphs are placed by it further down, so the top row stays at
    // cell row 0 and the change falls at the bottom. With 16 rows made 13, rows 13 to 15 lie
    // outside the cell.
    cellHeight = nearestHeight(givenHeight);
    out.changes.push_back("font height " + std::to_string(givenHeight) + " made " +
                          std::to_string(cellHeight) +
                          (cellHeight < givenHeight ? " by cutting rows at the bottom"
                                                    : " by adding blank rows at the bottom"));
  }
  uint8_t fontCode = fontstore::defaultHeightCode(cellHeight);
  // The range test comes before the table lookup because the value is the index. The code is
  // compared with the height after fitting, so a 16-row font cut to 13 keeps a property that
  // stands for 13 rows.
  if (auto p = font.intProperty(std::string(kHeightCodeProperty));
      p && *p >= 0 && *p <= 255 && heights[static_cast<size_t>(*p)] == cellHeight) {
    fontCode = static_cast<uint8_t>(*p);
  }

  std::vector<Placed> placed;
  for (size_t k = 0; k < font.glyphs.size(); ++k) {
    const BdfGlyph& bg = font.glyphs[k];
    const std::string name = label(bg);
    // Checked before the code is narrowed to 16 bits, where 65536 would turn into 0 and pass for
    // another character.
    if (!bg.encoding || *bg.encoding < 0 || *bg.encoding > 0xFFFF) {
      const std::string why = !bg.encoding || *bg.encoding < 0
                                  ? "has no character code (ENCODING -1)"
                                  : "has a code above 0xFFFF";
      if (!fit) return refuse(name + " " + why, "would leave it out");
      std::string change = name;
      change += " left out: it " + why;
      out.changes.push_back(std::move(change));
      continue;
    }
    // Starts zeroed because placing the bitmap sets pixels and does not clear them: rows the box
    // doesn't cover stay blank, and so does padding.
    fontstore::Glyph g{};
    g.code = static_cast<uint16_t>(*bg.encoding);

    // The glyph's own DWIDTH wins over the font-wide one. A width taken from the box instead still
    // goes through the range check that follows.
    std::optional<int> dwidth = bg.dwidth ? bg.dwidth : font.dwidth;
    if (!dwidth) {
      if (!fit) return refuse(name + " has no DWIDTH", "would take its box's right edge");
      dwidth = bg.bbxX + bg.bbxWidth;
      out.changes.push_back(name + ": no DWIDTH, its box's right edge " + std::to_string(*dwidth) +
                            " taken as width");
    }
    int width = *dwidth;
    if (!fontstore::isGlyphWidth(width)) {
      if (!fit)
        return refuse(name + " is " + std::to_string(width) +
                          " pixels wide; the font block holds widths 2 to 13",
                      "would crop or pad it at the right");
      const int fitted = std::clamp(width, fontstore::kMinGlyphWidth, fontstore::kMaxGlyphWidth);
      out.changes.push_back(name + ": width " + std::to_string(width) + " made " +
                            std::to_string(fitted));
      width = fitted;
    }
    g.width = static_cast<uint8_t>(width);

    int height = cellHeight;
    g.heightCode = fontCode;
    // A shorter glyph shrinks its own pixel area, not the font's cell. In a 13-row font, code 197
    // leaves rows 0 to 5 usable, and a set pixel in row 6 is refused or dropped.
    if (bg.heightCode) {
      const int own = heights[static_cast<size_t>(*bg.heightCode)];
      if (own <= cellHeight) {
        g.heightCode = static_cast<uint8_t>(*bg.heightCode);
        height = own;
      } else if (!fit) {
        return refuse(name + " has heightCode " + std::to_string(*bg.heightCode) + " (" +
                          std::to_string(own) + " rows), taller than the font's " +
                          std::to_string(cellHeight) + " rows",
                      "would give it the font's height code");
      } else {
        out.changes.push_back(name + ": heightCode " + std::to_string(*bg.heightCode) + " made " +
                              std::to_string(fontCode) + ", the font's");
      }
    }

    // The bitmap's top row lies FONT_ASCENT - (yoff + height) rows below the cell's top.
    const int top = ascent - (bg.bbxY + bg.bbxHeight);
    int dropped = 0;
    // Without fitting, the first pixel outside comes back and ends the import. With it, nothing
    // comes back and the count in `dropped` is what gets reported.
    if (auto outside = placeBitmap(bg, top, width, height, !fit, g, dropped)) {
      return refuse(name + " has a set pixel at column " + std::to_string(outside->first) +
                        ", row " + std::to_string(outside->second) + " of its cell, outside its " +
                        std::to_string(width) + " x " + std::to_string(height) + " pixels",
                    "would drop such pixels");
    }
    if (dropped > 0) {
      out.changes.push_back(name + ": " + std::to_string(dropped) + " set pixel" +
                            (dropped == 1 ? "" : "s") + " outside its " + std::to_string(width) +
                            " x " + std::to_string(height) + " cell dropped");
    }
    placed.push_back({g, k});
  }

  // Must be stable: glyphs with equal codes stay in file order, so the one kept below is the first
  // in the file.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.glyph.code < b.glyph.code; });
  for (size_t i = 0; i < placed.size(); ++i) {
    // Compares with the previous sorted entry, not the last one kept, which gives the same answer
    // since equal codes lie side by side. A third glyph with the same code is caught as well.
    if (i == 0 || placed[i].glyph.code != placed[i - 1].glyph.code) {
      out.glyphs.push_back(placed[i].glyph);
      continue;
    }
    const std::string name = label(font.glyphs[placed[i].fileOrder]);
    if (!fit)
      return refuse(name + " repeats a code that an earlier glyph has", "would keep the first");
    out.changes.push_back(name + " left out: an earlier glyph has its code");
  }
  // Counted after repeats are gone, so they don't use up room. The list is in code order, which
  // makes the tail that is cut the highest codes.
  if (out.glyphs.size() > static_cast<size_t>(fontstore::kMaxGlyphs)) {
    const size_t extra = out.glyphs.size() - fontstore::kMaxGlyphs;
    if (!fit) {
      return refuse(
          "the font has " + std::to_string(out.glyphs.size()) + " glyphs; a font holds at most 800",
          "would keep the 800 lowest codes");
    }
    // Written before the resize, because it reads the first glyph about to be removed. With codes
    // 0 to 800 that is index 800, code 0x0320.
    out.changes.push_back(std::to_string(extra) + " glyphs from code " +
                          fontstore::codeText(out.glyphs[fontstore::kMaxGlyphs].code) +
                          " on left out (a font holds at most 800)");
    out.glyphs.resize(fontstore::kMaxGlyphs);
  }
  // Also reached with fitting, when the file has no glyphs or each one was left out for want of a
  // usable code.
  if (out.glyphs.empty()) return refuse("no glyph to import; a font needs at least one", "");
  return out;
}

Result<std::vector<std::string>> importBdfFont(std::string_view text, const std::string& fileName,
                                               bool fit, fontstore::Font& font) {
  auto bdf = parseBdf(text, fileName);
  if (!bdf.ok()) return bdf.status();
  auto glyphs = importBdfGlyphs(*bdf, fileName, fit);
  if (!glyphs.ok()) return glyphs.status();
  // Nothing before this line touches `font`, which is how a refusal leaves it unchanged. Keep any
  // new check above it.
  replaceGlyphs(font, glyphs->glyphs);
  return std::move(glyphs->changes);
}

}  // namespace interchange
