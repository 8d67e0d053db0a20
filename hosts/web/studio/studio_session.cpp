/*
 * Answers the studio page's requests against the one document a session holds. StudioSession::call
 * parses the JSON and builds a Call over the session's document and clipboard; Call::run picks the
 * handler by the request's "op". A handler returns an Answer, the reply's text with a file's bytes
 * when there are some. A bad field is thrown as BadRequest and a refusal by the document comes
 * back as an io::Status; both end as a reply with "ok" false and an "error" line. Requests that
 * work on a document need an earlier open or restore.
 */
#include "hosts/web/studio/studio_session.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <utility>

#include "codec/encode.h"
#include "codemap/code_map.h"
#include "convert/font_export.h"
#include "display/colours.h"
#include "edit/code_ranges.h"
#include "fontfile/font_format.h"
#include "hosts/input/utf8.h"
#include "image/png_file.h"
#include "io/derived_name.h"
#include "io/printable.h"
#include "render/png_chart.h"
#include "render/text_render.h"
#include "studio/byte_files.h"

namespace studio_page {

namespace {

using nlohmann::json;
using studio::Document;

// Searched by editNamed. The count is written out, so a new entry needs it raised; a count larger
// than the list would leave an entry with a null name, which editNamed would then compare with.
constexpr std::array<std::pair<const char*, studio::Edit>, 11> kEditNames{{
    {"wider", studio::Edit::kWider},
    {"narrower", studio::Edit::kNarrower},
    {"flipH", studio::Edit::kFlipH},
    {"flipV", studio::Edit::kFlipV},
    {"invert", studio::Edit::kInvert},
    {"bold", studio::Edit::kBold},
    {"shiftLeft", studio::Edit::kShiftLeft},
    {"shiftRight", studio::Edit::kShiftRight},
    {"shiftUp", studio::Edit::kShiftUp},
    {"shiftDown", studio::Edit::kShiftDown},
    {"clear", studio::Edit::kClear},
}};

// A request's field that is not what the page should send: one line for the reply.
struct BadRequest {
  // Goes into the reply's "error" as it stands, so it has to read as a whole line.
  std::string line;
};

// A braced list of pairs that each begin with a string becomes a JSON object, not an array; the
// replies below are built the same way.
json failed(const std::string& line) { return {{"ok", false}, {"error", line}}; }

// The words of a refusal's remedy, as the page's controls name it (where the page has
// no such control, as the tool's option names it).
std::string remedyText(const io::Status& failure) {
  const std::string& words = failure.remedyWords();
  // Words "8x16" with the name "Fit" give " (Fit 8x16)", no words give " (Fit)". The leading space
  // is part of the text because the result is joined straight onto the report.
  auto control = [&words](const char* name) {
    return std::string(" (") + name + (words.empty() ? "" : " " + words) + ")";
  };
  // There is no default case, so a compiler that warns of unhandled enumerators can point at a
  // newly added remedy. The return after the switch serves a value that no case names.
  switch (failure.remedy()) {
    case io::Remedy::kNone:
      return "";
    case io::Remedy::kFit:
      return control("Fit");
    case io::Remedy::kIndexCodes:
      return control("fontblock-tool import --codes index");
    case io::Remedy::kOneWidth:
      return control("PSF width");
    case io::Remedy::kCropTop:
      return control("fontblock-tool import --crop-top");
    case io::Remedy::kFace:
      return "; choose with Face";
    case io::Remedy::kFaceOrSize:
      return "; choose one with Face or Size";
    case io::Remedy::kSheetExport:
      return " written by Export as a PNG sheet";
  }
  return "";
}

json failed(const io::Status& failure) { return failed(failure.report() + remedyText(failure)); }

// A reply's text; bytes that are not UTF-8 (a file's name, a font's) become U+FFFD.
std::string textOf(const json& reply) {
  // The default error handler would throw on such bytes. StudioSession::call also uses this
  // function inside its catch clauses, where its own handlers could no longer catch that.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A missing field and one of another type get the same line. A number written 3.0 parses as a
// floating-point value and is refused too.
int intField(const json& request, const char* name) {
  auto it = request.find(name);
  if (it == request.end() || !it->is_number_integer()) {
    throw BadRequest{std::string("the request lacks the number \"") + name + "\""};
  }
  return it->get<int>();
}

// An empty string is accepted here; optionalText is the one that takes it as not given.
std::string textField(const json& request, const char* name) {
  auto it = request.find(name);
  if (it == request.end() || !it->is_string()) {
    throw BadRequest{std::string("the request lacks the text \"") + name + "\""};
  }
  return it->get<std::string>();
}

// Missing, null and "" all mean not given, so the page may send an empty text box as it is. A
// value of another type reaches textField, which throws.
std::optional<std::string> optionalText(const json& request, const char* name) {
  auto it = request.find(name);
  if (it == request.end() || it->is_null() || (it->is_string() && it->get<std::string>().empty()))
    return std::nullopt;
  return textField(request, name);
}

// Here 0 counts as given; a missing field or null does not.
std::optional<int> optionalInt(const json& request, const char* name) {
  auto it = request.find(name);
  if (it == request.end() || it->is_null()) return std::nullopt;
  return intField(request, name);
}

// The range is checked before the cast, which would otherwise turn 65536 into code 0.
uint16_t codeOf(int code) {
  if (code < 0 || code > 0xFFFF) throw BadRequest{"a code is from 0 to 65535"};
  return static_cast<uint16_t>(code);
}

// Codes keep the order and the repeats of the request, and an empty list passes. The font number
// is not checked against the number of fonts here.
studio::Selection selectionOf(const json& request) {
  studio::Selection selection;
  selection.font = intField(request, "font");
  auto it = request.find("codes");
  if (it == request.end() || !it->is_array())
    throw BadRequest{"the request lacks the list \"codes\""};
  for (const json& code : *it) {
    if (!code.is_number_integer()) throw BadRequest{"a code is a number"};
    selection.codes.push_back(codeOf(code.get<int>()));
  }
  return selection;
}

// A glyph for the page: its pixels as '0'/'1', row by row, width by height.
json glyphJson(const fontstore::Glyph& g) {
  const int height = fontstore::glyphHeight(g);
  std::string bits;
  // Pixel (x, y) is character y * width + x: in a glyph 8 wide, x 3 and y 2 is character 19. The
  // length is reserved up front as there is one character a pixel.
  bits.reserve(static_cast<size_t>(g.width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < g.width; ++x) bits += fontstore::pixel(g, x, y) ? '1' : '0';
  }
  return {{"code", g.code}, {"width", g.width}, {"height", height}, {"bits", std::move(bits)}};
}

// The font's name bytes as the characters of the same code points (as Latin-1 reads them).
std::string latin1Text(const std::string& bytes) {
  std::string text;
  // The cast keeps bytes from 0x80 up positive where char is signed. Byte 0xE9 becomes U+00E9, so
  // a name stays valid UTF-8 and textOf has nothing to replace in it.
  for (const char c : bytes) io::appendUtf8(text, static_cast<unsigned char>(c));
  return text;
}

json fontsJson(const storefile::LoadedStore& store) {
  // A failure to encode does not fail the reply: "blockBytes" then stays null for each font and
  // the rest is still sent.
  auto bytes = codec::encodedBytes(store.fonts);
  json fonts = json::array();
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    // Keyed by height, so the heights go out once each and in rising order: glyphs of 16, 8 and 16
    // rows give [8, 16].
    std::map<int, int> heights;
    for (const fontstore::Glyph& g : fontstore::glyphsInUse(store.fonts[f]))
      ++heights[fontstore::glyphHeight(g)];
    json font = {{"name", latin1Text(store.fonts[f].name.str())},
                 {"glyphCount", fontstore::glyphsInUse(store.fonts[f]).size()},
                 {"heights", json::array()},
                 {"blockBytes", nullptr}};
    for (const auto& [height, count] : heights) font["heights"].push_back(height);
    if (bytes.ok()) font["blockBytes"] = bytes->fontBytes[f];
    fonts.push_back(std::move(font));
  }
  return fonts;
}

// Every glyph that stops a rebuild, for the grid's marks: a width the block cannot hold,
// or a place past the glyphs of its font that fit in the block's room.
json problemsJson(const fontstore::FontTable& fonts, const studio::RebuildCheck* check) {
  // A glyph gets one entry at most, and its width is judged first. `check` is null when the
  // rebuild check itself failed; then widths alone are judged.
  json problems = json::array();
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const auto glyphs = fontstore::glyphsInUse(fonts[f]);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const fontstore::Glyph& g = glyphs[i];
      std::string text;
      if (!fontstore::isGlyphWidth(g.width)) {
        text = fontstore::widthRefusal("width " + std::to_string(g.width), "a rebuild needs");
      } else if (check && check->glyphsThatFit[f] && i >= *check->glyphsThatFit[f]) {
        // i counts from 0: when 200 glyphs fit, those at 0 to 199 pass and the one at 200 is the
        // first marked.
        text = "past the room: only the first " + std::to_string(*check->glyphsThatFit[f]) +
               " glyphs of font " + std::to_string(f) + " fit";
      } else {
        continue;
      }
      problems.push_back({{"font", f}, {"code", g.code}, {"text", text}});
    }
  }
  return problems;
}

json changesJson(const inspect::StoreDiff& diff) {
  // One flat list, font by font, and within a font the changed glyphs, then the added, then the
  // removed.
  json changes = json::array();
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const inspect::FontDiff& font = diff.fonts[f];
    auto add = [&](uint16_t code, const char* kind) {
      changes.push_back({{"font", f}, {"code", code}, {"kind", kind}});
    };
    for (const inspect::GlyphChange& c : font.changed) add(c.a.code, "changed");
    for (const fontstore::Glyph& g : font.added) add(g.code, "added");
    for (const fontstore::Glyph& g : font.removed) add(g.code, "removed");
  }
  return changes;
}

json checkJson(io::Result<studio::RebuildCheck>& check) {
  // This error sits under "check" inside a reply whose own "ok" is true: a document that cannot be
  // checked can still be shown and edited.
  if (!check.ok()) return {{"error", check.status().report()}};
  // The three sizes start as null and are filled when known, so the page finds the same keys each
  // time and reads null as unknown.
  json out = {{"blockers", check->blockers},
              {"budgetBytes", nullptr},
              {"encodedBytes", nullptr},
              {"roomLeft", nullptr}};
  if (check->budgetBytes) out["budgetBytes"] = *check->budgetBytes;
  if (check->encodedBytes) out["encodedBytes"] = *check->encodedBytes;
  if (auto left = check->roomLeft()) out["roomLeft"] = *left;
  return out;
}

json stateJson(const Document& document) {
  const studio::History& history = document.history();
  // Made once and used twice below, so the sizes in "check" and the marks in "problems" come from
  // the same result.
  auto check = document.rebuildCheck();
  return {{"ok", true},
          {"file", document.fileName()},
          {"isDump", document.isDump()},
          {"fonts", fontsJson(document.current())},
          {"history", {{"steps", history.names()}, {"position", history.position()}}},
          {"check", checkJson(check)},
          {"problems", problemsJson(document.current().fonts, check.ok() ? &*check : nullptr)},
          {"changes", changesJson(document.changes())}};
}

// The fonts whose glyphs or names differ between `a` and `b`.
json fontsChanged(const fontstore::FontTable& a, const fontstore::FontTable& b) {
  json fonts = json::array();
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    auto ga = fontstore::glyphsInUse(a[f]);
    auto gb = fontstore::glyphsInUse(b[f]);
    // The sizes are compared before std::equal, which walks as far as `ga` goes and would read
    // past a shorter `gb`. Glyphs are compared as raw bytes and in order, so a difference in code
    // or width counts as much as one in the pixels.
    const bool same =
        a[f].name.str() == b[f].name.str() && ga.size() == gb.size() &&
        std::equal(ga.begin(), ga.end(), gb.begin(),
                   [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; });
    if (!same) fonts.push_back(f);
  }
  return fonts;
}

// The import's lines as the tool prints them: what the map left out, what fitting
// changed, what --only replaced and added.
json importReport(const studio::ImportPreview& preview, const json& request) {
  json lines = json::array();
  const convert::ImportSelection& s = preview.selection;
  // The line is written when a map was named and left something out.
  if (auto map = optionalText(request, "map"); map && s.unmapped > 0) {
    std::string line = "map " + *map + ": " + std::to_string(s.unmapped) +
                       (s.unmapped == 1 ? " glyph" : " glyphs") +
                       " left out, their code points not in the map (";
    for (size_t i = 0; i < s.firstUnmapped.size(); ++i)
      line += (i ? ", " : "") + codemap::pointText(s.firstUnmapped[i]);
    // The dots appear when more glyphs were left out than are listed: 12 left out with 8 listed
    // ends in ", ...)", 3 with 3 listed ends in ")".
    lines.push_back(line + (s.unmapped > s.firstUnmapped.size() ? ", ...)" : ")"));
  }
  for (const std::string& change : preview.changes) lines.push_back("fit: " + change);
  if (optionalText(request, "only")) {
    lines.push_back("import: " + std::to_string(s.replaced) + " replaced, " +
                    std::to_string(s.added) + " added");
  }
  return lines;
}

// A reply as the handlers make it, with the bytes of a file when one was asked for. Made
// from its JSON implicitly, so that a handler returns its JSON as it is.
struct Answer {
  // The JSON becomes text here, while the handler still runs inside the try of
  // StudioSession::call, so running out of memory over a long reply is answered like any other
  // failure.
  Answer(const json& reply, studio::Bytes fileBytes = {})
      : text(textOf(reply)), bytes(std::move(fileBytes)) {}
  std::string text;
  studio::Bytes bytes;
};

// The context of a single request. It holds references to the session's document and clipboard, to
// the request and to the caller's bytes, so it must not outlive the call it is made for.
class Call {
 public:
  Call(std::optional<Document>& document, studio::Clipboard& clipboard, const json& request,
       std::span<const uint8_t> bytes)
      : document_(document), clipboard_(clipboard), request_(request), bytes_(bytes) {}

  Answer run(const std::string& op);

 private:
  Answer glyphs();
  Answer strokeBegin();
  Answer strokeEnd();
  Answer edit();
  Answer add();
  // Runs one of the four methods below, which share this signature so that the selection is read
  // and the outcome reported in one place.
  Answer onSelection(io::Status (Call::*action)(Document&, const studio::Selection&));
  io::Status removeGlyphs(Document& d, const studio::Selection& s);
  io::Status copy(Document& d, const studio::Selection& s);
  io::Status paste(Document& d, const studio::Selection& s);
  io::Status revert(Document& d, const studio::Selection& s);
  Answer move(bool back);
  Answer rebuilt();
  Answer dump();
  Answer save();
  // Throws when nothing is open, so that handlers can use the result without a check of their own.
  Document& document() {
    if (!document_) throw BadRequest{"no file is open"};
    return *document_;
  }
  Answer open();
  Answer restore();
  json changing(const std::function<io::Status(Document&)>& change);
  Answer paint();
  Answer importFile();
  Answer render();
  Answer exportFont();
  Answer fileAnswer(io::Result<studio::Bytes> bytes, const std::string& name);

  // The session's own optional and not the document in it, as open and restore have to fill or
  // replace it.
  std::optional<Document>& document_;
  studio::Clipboard& clipboard_;
  const json& request_;
  // A view of the caller's memory. Handlers copy whatever the document is to keep.
  std::span<const uint8_t> bytes_;
};

Answer Call::open() {
  const std::string name = textField(request_, "name");
  auto opened = Document::open(name, studio::Bytes(bytes_.begin(), bytes_.end()));
  if (!opened.ok()) return {failed(opened.status()), {}};
  // Reached after a successful open, so a refused file leaves the previous document in place. The
  // clipboard is left alone, which lets glyphs copied from one file be pasted into the next.
  document_.emplace(std::move(*opened));
  return {stateJson(*document_), {}};
}

// The bytes are the opened file's ({fileBytes} of them) followed by the saved document.
Answer Call::restore() {
  // Without the field the count is 0 and all the bytes are the saved document.
  const int64_t fileBytes = request_.value("fileBytes", int64_t{0});
  // The sign is tested first, as the cast would make a negative count huge. With 1000 bytes given
  // and a count of 600, bytes 0 to 599 are the file and 600 to 999 the document.
  if (fileBytes < 0 || static_cast<uint64_t>(fileBytes) > bytes_.size())
    throw BadRequest{"fileBytes is more than the bytes given"};
  const auto split = static_cast<size_t>(fileBytes);
  const studio::Bytes file(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(split));
  // Restoring works on a copy of the clipboard. The session's document and clipboard are replaced
  // together once it has succeeded, so a refusal changes neither.
  studio::Clipboard clipboard = clipboard_;
  auto restored = Document::restore(bytes_.subspan(split), clipboard, {}, &file);
  if (!restored.ok()) return {failed(restored.status()), {}};
  document_.emplace(std::move(*restored));
  clipboard_ = std::move(clipboard);
  return {stateJson(*document_), {}};
}

// Runs `change`: its refusal, or the fonts whose glyphs it changed.
json Call::changing(const std::function<io::Status(Document&)>& change) {
  Document& d = document();
  // Taken before the change, which works on the document in place, as the comparison below needs
  // both states. A change that alters no glyph or name gives an empty "fonts" list.
  const fontstore::FontTable before = d.current().fonts;
  io::Status s = change(d);
  if (!s.ok()) return failed(s);
  return {{"ok", true}, {"fonts", fontsChanged(before, d.current().fonts)}};
}

// A pixel of the stroke's glyph (font and code as strokeBegin gave them), with the glyph
// as it is after it when the pixel changed.
Answer Call::paint() {
  Document& d = document();
  // Without an open stroke there is no glyph for d.paint to work on, as it is given a point and no
  // font or code.
  if (!d.inStroke()) throw BadRequest{"paint comes between strokeBegin and strokeEnd"};
  // A request without "on" sets the pixel; "on" false clears it.
  const bool changed =
      d.paint(intField(request_, "x"), intField(request_, "y"), request_.value("on", true));
  json reply{{"ok", true}, {"changed", changed}};
  const int font = intField(request_, "font");
  // Font and code serve to find the glyph for the reply, not the one painted. A font out of range,
  // or a code with no glyph, leaves "glyph" out of the reply.
  if (changed && font >= 0 && font < fontstore::kFontCount) {
    const fontstore::Glyph* g = fontstore::findGlyph(d.current().fonts[static_cast<size_t>(font)],
                                                     codeOf(intField(request_, "code")));
    if (g) reply["glyph"] = glyphJson(*g);
  }
  return {reply, {}};
}

// The result may point into `map`, which belongs to the caller and must live as long as the
// request is used.
convert::ImportRequest importRequestOf(const json& request, std::optional<codemap::CodeMap>& map) {
  convert::ImportRequest r;
  // "auto" is treated like no format at all: r.format stays empty.
  if (auto format = optionalText(request, "format"); format && *format != "auto") {
    r.format = fontfile::formatNamed(*format);
    if (!r.format) throw BadRequest{"no font format is called " + *format};
  }
  r.fit = request.value("fit", false);
  r.cropTop = optionalInt(request, "cropTop");
  r.face = optionalInt(request, "face");
  r.sizePixels = optionalInt(request, "size");
  if (auto only = optionalText(request, "only")) {
    // Comes back empty when the text cannot be read as codes, which is refused rather than taken
    // as no limit.
    r.only = edit::parseCodeList(*only);
    if (!r.only) {
      throw BadRequest{fontstore::codeUsage("Only", *only,
                                            ", a range FIRST-LAST (0x41-0x5A), all, or a list "
                                            "of them joined by commas")};
    }
  }
  if (auto name = optionalText(request, "map")) {
    const codemap::CodeMap* named = codemap::findMap(*name);
    if (!named)
      throw BadRequest{"no code map is called " + *name + " (" + codemap::mapNamesText() + ")"};
    // Copied into the caller's variable first, so that r.map points at storage the caller
    // controls.
    map = *named;
    r.map = &*map;
  }
  return r;
}

Answer Call::importFile() {
  Document& d = document();
  // Declared here because r.map may point at it until the import below is done.
  std::optional<codemap::CodeMap> map;
  const convert::ImportRequest r = importRequestOf(request_, map);
  const int font = intField(request_, "font");
  const std::string file = textField(request_, "file");
  std::string data(bytes_.begin(), bytes_.end());
  const fontstore::FontTable before = d.current().fonts;
  // One branch alone is evaluated, so `data` is moved once. Without "apply" this is a preview;
  // "fonts" in the reply then still compares the document's own fonts before and after.
  auto preview = request_.value("apply", false) ? d.import(std::move(data), file, r, font)
                                                : d.previewImport(std::move(data), file, r, font);
  if (!preview.ok()) return {failed(preview.status()), {}};
  return {json{{"ok", true},
               {"report", importReport(*preview, request_)},
               {"fonts", fontsChanged(before, d.current().fonts)}},
          {}};
}

// The text in the four fonts, each under its label, as the tool's render draws it: one
// byte a pixel (0 paper, 1 ink, 2 labels), and the colours of the three as 0xRRGGBB.
Answer Call::render() {
  Document& d = document();
  const std::string typed = textField(request_, "text");
  // A request that names no map is read with cp437.
  const std::string mapName = optionalText(request_, "map").value_or("cp437");
  const codemap::CodeMap* map = codemap::findMap(mapName);
  if (!map) throw BadRequest{"no code map is called " + mapName};
  render::CodeLine line;
  json lacking = json::array();
  // The step is the length of the decoded character, so the loop relies on decodeUtf8 giving at
  // least 1. A character the map lacks is left out of the line and listed in "lacking", once for
  // each time it was typed.
  for (size_t at = 0; at < typed.size();) {
    const hosts::Utf8Char c = hosts::decodeUtf8(typed, at);
    at += c.length;
    if (auto code = map->fromUnicode(c.code)) {
      line.push_back(*code);
    } else {
      lacking.push_back(codemap::pointText(c.code));
    }
  }
  render::RenderRequest r;
  r.lines.push_back(line);
  r.fonts = {0, 1, 2, 3};
  r.labels = true;
  auto picture = render::renderText(d.current().fonts, r);
  if (!picture.ok()) return {failed(picture.status()), {}};
  const auto width = static_cast<size_t>(picture->width());
  // Rows follow each other without padding: in a picture 300 wide, row 2 starts at byte 600.
  // drawRow gets exactly its own row's part.
  studio::Bytes pixels(width * static_cast<size_t>(picture->height()));
  for (int y = 0; y < picture->height(); ++y)
    picture->drawRow(y, std::span(pixels).subspan(static_cast<size_t>(y) * width, width));
  // The program's own colours, as the text preview and the tool's render use them.
  json colours = json::array();
  // The order has to match the pixel values 0, 1 and 2. The mask drops the top byte of the 32-bit
  // colour and leaves 0xRRGGBB.
  for (const pc::PaletteEntry& dac : {display::kBackgroundDac, display::kInkDac, display::kTextDac})
    colours.push_back(image::rgb32FromDac(dac[0], dac[1], dac[2]) & 0xFFFFFFu);
  return {json{{"ok", true},
               {"width", picture->width()},
               {"height", picture->height()},
               {"colours", colours},
               {"lacking", lacking}},
          std::move(pixels)};
}

// The shared end of rebuilt, dump and exportFont: a refusal becomes an error reply without bytes,
// a success moves the bytes into the answer beside the name.
Answer Call::fileAnswer(io::Result<studio::Bytes> bytes, const std::string& name) {
  if (!bytes.ok()) return {failed(bytes.status()), {}};
  return {json{{"ok", true}, {"name", name}}, std::move(*bytes)};
}

// The names a request's "format" may have, matched exactly. As with kEditNames, the count has to
// follow the list.
constexpr std::array<std::pair<const char*, convert::ExportFormat>, 4> kExportFormats{{
    {"bdf", convert::ExportFormat::kBdf},
    {"psf", convert::ExportFormat::kPsf},
    {"png", convert::ExportFormat::kPng},
    {"sheet", convert::ExportFormat::kSheet},
}};

// One font's file as `fontblock-tool export --font N --format F [--width W]` writes it,
// named so.
Answer Call::exportFont() {
  Document& d = document();
  const std::string format = textField(request_, "format");
  convert::ExportRequest r;
  auto known = std::find_if(kExportFormats.begin(), kExportFormats.end(),
                            [&](const auto& entry) { return format == entry.first; });
  if (known == kExportFormats.end()) throw BadRequest{"no export format is called " + format};
  r.format = known->second;
  r.font = intField(request_, "font");
  // Checked here so that the reply names the allowed numbers; the same font number is used again
  // for the file's name.
  if (*r.font < 0 || *r.font >= fontstore::kFontCount) throw BadRequest{"a font is from 0 to 3"};
  r.width = optionalInt(request_, "width");
  r.colours = render::kReadableChartColours;
  r.outDir = ".";
  r.source = d.fileName();
  // The export writes into `files`, from which the bytes are read back by path. The callback notes
  // the path it reports, so this code need not work out how the name is joined to outDir.
  studio::ByteFiles files;
  std::string path;
  io::Status s = convert::exportFonts(files, d.current().fonts, r,
                                      [&](const std::string& written) { path = written; });
  if (!s.ok()) return {failed(s), {}};
  auto bytes = files.bytes(path);
  if (!bytes) return {failed("export wrote no file"), {}};
  // Copied, because `files` ends with this function.
  return fileAnswer(studio::Bytes(*bytes),
                    convert::exportFileName(r.format, *r.font, std::nullopt));
}

Answer Call::glyphs() {
  const int font = intField(request_, "font");
  // Tested before the cast and the indexing below, where -1 would become a huge index.
  if (font < 0 || font >= fontstore::kFontCount) throw BadRequest{"a font is from 0 to 3"};
  json glyphs = json::array();
  for (const fontstore::Glyph& g :
       fontstore::glyphsInUse(document().current().fonts[static_cast<size_t>(font)]))
    glyphs.push_back(glyphJson(g));
  return {json{{"ok", true}, {"glyphs", std::move(glyphs)}}, {}};
}

Answer Call::strokeBegin() {
  const int font = intField(request_, "font");
  const uint16_t code = codeOf(intField(request_, "code"));
  // Opens the stroke that paint needs and strokeEnd closes. The lambda may capture locals by
  // reference because changing runs it before it returns.
  return changing([&](Document& d) { return d.beginStroke(font, code); });
}

Answer Call::strokeEnd() {
  // Painted pixels are already in the document's current fonts by now, so "fonts" tells what
  // endStroke itself changed and not what the stroke painted.
  return changing([](Document& d) {
    d.endStroke();
    return io::Status();
  });
}

Answer Call::edit() {
  const std::string name = textField(request_, "edit");
  // The name is checked before the selection is read and before the document is touched.
  auto edit = editNamed(name);
  if (!edit) throw BadRequest{"no edit is called " + name};
  const studio::Selection selection = selectionOf(request_);
  return changing([&](Document& d) { return d.apply(*edit, selection); });
}

// The code of a glyph to add, as a number or as the tool reads one ("0xE9", "233").
uint16_t codeToAdd(const json& request) {
  // "0xE9" and "233" both give 233. A number goes through codeOf for its range, and a missing code
  // is refused by intField.
  auto it = request.find("code");
  if (it != request.end() && it->is_string()) {
    const std::string given = it->get<std::string>();
    auto code = fontstore::parseCode(given);
    if (!code) throw BadRequest{fontstore::codeUsage("Add glyph", given)};
    return *code;
  }
  return codeOf(intField(request, "code"));
}

Answer Call::add() {
  const int font = intField(request_, "font");
  const uint16_t code = codeToAdd(request_);
  const int width = intField(request_, "width");
  const int height = intField(request_, "height");
  json reply = changing([&](Document& d) { return d.addGlyph(font, code, width, height); });
  // The code goes back as a number, since the page may have sent it as text: "0xE9" returns as
  // 233.
  if (reply["ok"]) reply["code"] = code;
  return reply;
}

Answer Call::onSelection(io::Status (Call::*action)(Document&, const studio::Selection&)) {
  // Read before changing runs, so a malformed selection is refused with the document untouched.
  const studio::Selection selection = selectionOf(request_);
  return changing([&](Document& d) { return (this->*action)(d, selection); });
}

// These four bring calls with different arguments to the one signature onSelection takes; copy and
// paste add the session's clipboard.
io::Status Call::removeGlyphs(Document& d, const studio::Selection& s) { return d.removeGlyphs(s); }
io::Status Call::copy(Document& d, const studio::Selection& s) { return d.copy(s, clipboard_); }
io::Status Call::paste(Document& d, const studio::Selection& s) { return d.paste(clipboard_, s); }
io::Status Call::revert(Document& d, const studio::Selection& s) { return d.revert(s); }

Answer Call::move(bool back) {
  // undo and redo report by a bool and not a status, so the lambda passes it out here and tells
  // changing that all went well. The reply is thrown away when nothing moved.
  bool moved = false;
  json reply = changing([&](Document& d) {
    moved = back ? d.undo() : d.redo();
    return io::Status();
  });
  if (!moved) return {failed(back ? "Nothing to undo" : "Nothing to redo"), {}};
  return reply;
}

Answer Call::rebuilt() {
  // The name is needed twice, by the rebuild itself and by the reply.
  const std::string name = io::derivedName(document().fileName(), "new");
  return fileAnswer(document().rebuiltFile(name), name);
}

Answer Call::dump() {
  return fileAnswer(document().dumpBytes(), io::derivedName(document().fileName(), "ppm"));
}

// The document without the opened file's bytes, which the page keeps apart once.
Answer Call::save() {
  // The clipboard is saved along with the document, and restore brings both back. For that call
  // the page puts the opened file's bytes in front of these.
  return {json{{"ok", true}}, document().serialize(clipboard_, Document::FileBytes::kApart)};
}

Answer Call::run(const std::string& op) {
  using Handler = std::function<Answer(Call&)>;
  // Built at the first call and shared by later ones; it holds no session's state, as the Call
  // comes in as the argument. A pointer to a member function is invoked on that Call, and lambdas
  // stand where a handler needs a further argument. "maps" is the one that works with no document
  // open and without changing the session.
  static const std::map<std::string, Handler, std::less<>> kHandlers{
      {"open", &Call::open},
      {"restore", &Call::restore},
      {"state",
       [](Call& c) {
         return Answer{stateJson(c.document()), {}};
       }},
      {"glyphs", &Call::glyphs},
      {"strokeBegin", &Call::strokeBegin},
      {"paint", &Call::paint},
      {"strokeEnd", &Call::strokeEnd},
      {"edit", &Call::edit},
      {"add", &Call::add},
      {"remove", [](Call& c) { return c.onSelection(&Call::removeGlyphs); }},
      {"copy", [](Call& c) { return c.onSelection(&Call::copy); }},
      {"paste", [](Call& c) { return c.onSelection(&Call::paste); }},
      {"revert", [](Call& c) { return c.onSelection(&Call::revert); }},
      {"undo", [](Call& c) { return c.move(true); }},
      {"redo", [](Call& c) { return c.move(false); }},
      {"import", &Call::importFile},
      {"render", &Call::render},
      {"rebuilt", &Call::rebuilt},
      {"dump", &Call::dump},
      {"export", &Call::exportFont},
      {"save", &Call::save},
      {"maps",
       [](Call&) {
         json names = json::array();
         for (std::string_view name : codemap::mapNames()) names.push_back(std::string(name));
         return Answer{json{{"ok", true}, {"maps", names}}, {}};
       }},
  };
  auto handler = kHandlers.find(op);
  if (handler == kHandlers.end()) throw BadRequest{"no request is called " + op};
  return handler->second(*this);
}

}  // namespace

// The match is exact, case included: "flipH" is found and "fliph" is not.
std::optional<studio::Edit> editNamed(const std::string& name) {
  for (const auto& [text, edit] : kEditNames) {
    if (name == text) return edit;
  }
  return std::nullopt;
}

Reply StudioSession::call(const std::string& requestJson, std::span<const uint8_t> bytes) {
  // The last argument turns exceptions off: text that is no JSON gives a discarded value, tested
  // next.
  const json request = json::parse(requestJson, nullptr, false);
  // The order matters: "op" is looked up by [] after contains has found it, because [] on a const
  // object needs the key to exist.
  if (request.is_discarded() || !request.is_object() || !request.contains("op") ||
      !request["op"].is_string()) {
    return {textOf(failed("the request is not a JSON object with an \"op\"")), {}};
  }
  try {
    // The Call lives for this one expression; the answer owns its text and bytes, so nothing in it
    // depends on the request afterwards.
    Answer answer =
        Call(document_, clipboard_, request, bytes).run(request["op"].get<std::string>());
    return {std::move(answer.text), std::move(answer.bytes)};
  } catch (const BadRequest& bad) {
    return {textOf(failed(bad.line)), {}};
  } catch (const std::bad_alloc&) {
    // A file too large for the page's memory, or a rebuild of one: the session stays.
    return {textOf(failed(io::outOfMemoryText())), {}};
  } catch (const json::exception& bad) {
    // Reached for instance when request.value finds a field of the wrong type, such as "fit" sent
    // as a string.
    return {textOf(failed(std::string("the request is not as the studio sends it: ") + bad.what())),
            {}};
  }
}

}  // namespace studio_page
