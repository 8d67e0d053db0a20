#include "convert/font_import.h"

#include <algorithm>
#include <utility>

#include "convert/fit.h"
#include "edit/code_ranges.h"
#include "edit/glyph_edit.h"
#include "fontfile/gzip.h"

namespace convert {

namespace {

// The lowest `n` of `values`, each once.
template <typename T>
std::vector<T> lowest(std::vector<T> values, size_t n) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.size() > n) values.resize(n);
  return values;
}

// Gives each glyph the code `map` gives its code point and leaves out those whose point
// it lacks. A glyph without a code stays, for the fitting to tell.
void mapCodes(fontfile::RasterFont& font, const codemap::CodeMap& map, ImportSelection& selection) {
  std::vector<fontfile::RasterGlyph> kept;
  std::vector<char32_t> unmapped;
  for (fontfile::RasterGlyph& g : font.glyphs) {
    const std::optional<int64_t> point = rasterGlyphCode(g);
    if (point) {
      std::optional<uint16_t> code;
      if (*point <= codemap::kMaxCodePoint) code = map.fromUnicode(static_cast<char32_t>(*point));
      if (!code) {
        ++selection.unmapped;
        if (*point <= codemap::kMaxCodePoint) unmapped.push_back(static_cast<char32_t>(*point));
        continue;
      }
      g.encoding = *code;
    }
    kept.push_back(std::move(g));
  }
  font.glyphs = std::move(kept);
  selection.firstUnmapped = lowest(std::move(unmapped), ImportSelection::kFirstFew);
}

// Keeps the glyphs whose codes `only` holds (`codeOf` gives a glyph's code, if any) and
// tells the codes asked for that no glyph has.
template <typename G, typename CodeOf>
void takeOnly(std::vector<G>& glyphs, const std::vector<edit::CodeRange>& only, CodeOf codeOf,
              ImportSelection& selection) {
  std::vector<bool> present(codemap::kMaxCode + 1, false);
  std::vector<G> kept;
  for (G& g : glyphs) {
    const std::optional<int64_t> code = codeOf(g);
    if (!code || *code < 0 || *code > codemap::kMaxCode) continue;
    const auto c = static_cast<uint16_t>(*code);
    if (!edit::inRanges(only, c)) continue;
    present[c] = true;
    kept.push_back(std::move(g));
  }
  glyphs = std::move(kept);
  std::vector<bool> asked(codemap::kMaxCode + 1, false);
  for (edit::CodeRange r : only) {
    for (uint32_t c = r.first; c <= r.last; ++c) asked[c] = true;
  }
  for (uint32_t c = 0; c <= codemap::kMaxCode; ++c) {
    if (!asked[c] || present[c]) continue;
    if (selection.missing++ < ImportSelection::kFirstFew)
      selection.firstMissing.push_back(static_cast<uint16_t>(c));
  }
}

// What a reader does with each glyph's rows: the glyphs the map or `only` leave out need
// none; of the rest, with `fit` only those the fitting keeps need them, the others'
// set pixels being only counted (the rows cut from a tall font are chosen by them all).
std::vector<fontfile::RowUse> rowUses(const fontfile::RasterFont& font,
                                      const ImportRequest& request) {
  std::vector<size_t> taken;  // the glyphs the map and `only` keep, and their codes
  std::vector<std::optional<int64_t>> codes;
  for (size_t k = 0; k < font.glyphs.size(); ++k) {
    std::optional<int64_t> code = rasterGlyphCode(font.glyphs[k]);
    if (request.map && code) {
      std::optional<uint16_t> mapped;
      if (*code <= codemap::kMaxCodePoint)
        mapped = request.map->fromUnicode(static_cast<char32_t>(*code));
      if (!mapped) continue;
      code = *mapped;
    }
    if (request.only && (!code || *code < 0 || *code > codemap::kMaxCode ||
                         !edit::inRanges(*request.only, static_cast<uint16_t>(*code))))
      continue;
    taken.push_back(k);
    codes.push_back(code);
  }
  std::vector<fontfile::RowUse> uses(font.glyphs.size(), fontfile::RowUse::kNone);
  const std::vector<bool> kept =
      request.fit ? fitChoice(codes).kept : std::vector<bool>(codes.size(), true);
  for (size_t i = 0; i < taken.size(); ++i)
    uses[taken[i]] = kept[i] ? fontfile::RowUse::kRows : fontfile::RowUse::kInk;
  return uses;
}

// The glyphs of a file, fitted: a sheet's as it gives them, any other's through the map
// and `only` and then fitted (to `font`'s height when they join it).
io::Result<fontfile::FittedGlyphs> takenGlyphs(fontfile::FontRead read, const std::string& fileName,
                                               const ImportRequest& request,
                                               const fontstore::Font& font,
                                               ImportSelection& selection) {
  const io::Status none = io::Status::refused(fileName + ": no glyph of the codes asked for");
  if (read.fitted) {
    if (request.map) {
      return io::Status::refused(fileName + ": a glyph sheet's codes are the target's own; " +
                                 "a code map does not go with it");
    }
    if (request.only) {
      takeOnly(
          read.fitted->glyphs, *request.only,
          [](const fontstore::Glyph& g) { return std::optional<int64_t>(g.code); }, selection);
      if (read.fitted->glyphs.empty()) return none;
    }
    return std::move(*read.fitted);
  }
  if (request.map) {
    mapCodes(read.font, *request.map, selection);
    if (read.font.glyphs.empty()) {
      return io::Status::refused(fileName + ": no glyph has a code point that map " +
                                 request.map->name() + " holds");
    }
  }
  if (request.only) {
    takeOnly(read.font.glyphs, *request.only, rasterGlyphCode, selection);
    if (read.font.glyphs.empty()) return none;
  }
  const FitOptions options{request.fit, request.cropTop, request.only ? &font : nullptr};
  return fitGlyphs(read.font, fileName, options);
}

// Puts `glyphs` into `font` as glyph copy does: each replaces the glyph of its code or
// joins in code order. Adds copyGlyphs's changes to `changes`.
io::Status joinGlyphs(fontstore::Font& font, const std::vector<fontstore::Glyph>& glyphs, bool fit,
                      std::vector<std::string>& changes, ImportSelection& selection) {
  fontstore::FontTable scratch;
  fontstore::allocateGlyphArrays(scratch);
  edit::replaceGlyphs(scratch[0], glyphs);
  auto report = edit::copyGlyphs(font, scratch[0], edit::CodeRange{}, fit);
  if (!report.ok()) return report.status();
  changes.insert(changes.end(), report->changes.begin(), report->changes.end());
  selection.replaced = report->replaced;
  selection.added = report->added;
  return io::Status();
}

}  // namespace

io::Result<std::vector<std::string>> importFont(std::string bytes, const std::string& fileName,
                                                const ImportRequest& request,
                                                fontstore::Font& font) {
  if (fontfile::isGzip(bytes)) {
    auto plain = fontfile::gunzip(bytes, fileName, static_cast<size_t>(kMaxFontFileBytes));
    if (!plain.ok()) return plain.status();
    bytes = std::move(*plain);
  }
  // What no signature marks is read as BDF, the one text format, whose reader then
  // says on which line the file stops being BDF.
  const fontfile::FormatEntry& format = fontfile::formatEntry(
      request.format ? *request.format
                     : fontfile::detectFontFormat(bytes).value_or(fontfile::FontFormat::kBdf));
  if (request.codes && !format.takesCodes) {
    const std::string name(format.name);
    return io::Status::refused(fileName + ": a choice of codes goes with PSF files; this one " +
                               "is read as " + name);
  }
  if ((request.face || request.sizePixels) && !format.takesFaces) {
    return io::Status::refused(fileName + ": a " + std::string(format.name) +
                               " file has no faces to choose from");
  }
  const fontfile::ReadOptions options{
      request.codes, request.face, request.sizePixels, request.fit,
      [&request](const fontfile::RasterFont& read) { return rowUses(read, request); }};
  auto read = format.read(bytes, fileName, options);
  if (!read.ok()) return read.status();
  if (request.notes)
    request.notes->insert(request.notes->end(), read->notes.begin(), read->notes.end());
  ImportSelection unused;
  ImportSelection& selection = request.selection ? *request.selection : unused;
  std::vector<std::string> readChanges = std::move(read->changes);
  auto glyphs = takenGlyphs(std::move(*read), fileName, request, font, selection);
  if (!glyphs.ok()) return glyphs.status();
  glyphs->changes.insert(glyphs->changes.begin(), readChanges.begin(), readChanges.end());
  if (request.only) {
    FB_RETURN_IF_ERROR(joinGlyphs(font, glyphs->glyphs, request.fit, glyphs->changes, selection),
                       "");
  } else {
    edit::replaceGlyphs(font, glyphs->glyphs);
  }
  return std::move(glyphs->changes);
}

}  // namespace convert
