#include "fontfile/bdf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <utility>

#include "io/printable.h"

namespace fontfile {

using io::Result;
using io::Status;

namespace {

// Splits a line into whitespace-separated words.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// BDF's metrics as X's fonts hold them: 16 bits with a sign. A number outside is refused
// before it is narrowed, which also keeps every sum the importer makes of them inside
// an int.
constexpr int64_t kMinMetric = -32768;
constexpr int64_t kMaxMetric = 32767;
const std::string kMetricRange = "from -32768 to 32767";

// Word `k` of `w` as a number from `low` to kMaxMetric, or none.
std::optional<int> metricAt(const std::vector<std::string_view>& w, size_t k,
                            int64_t low = kMinMetric) {
  if (k >= w.size()) return std::nullopt;
  const std::optional<int64_t> v = integerText(w[k]);
  if (!v || *v < low || *v > kMaxMetric) return std::nullopt;
  return static_cast<int>(*v);
}

// The keywords of BDF 2.1 that cannot begin a bitmap row: one met inside a BITMAP means
// that the glyph's ENDCHAR is missing.
bool isKeyword(std::string_view word) {
  static constexpr std::string_view kKeywords[] = {
      "STARTFONT",       "ENDFONT",       "STARTCHAR",       "ENCODING",   "SWIDTH",
      "DWIDTH",          "SWIDTH1",       "DWIDTH1",         "VVECTOR",    "BBX",
      "BITMAP",          "COMMENT",       "CHARS",           "FONT",       "SIZE",
      "STARTPROPERTIES", "ENDPROPERTIES", "FONTBOUNDINGBOX", "METRICSSET", "CONTENTVERSION",
      "ATTRIBUTES"};
  return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Two digits a byte; an odd last digit is the byte's high nibble. Every digit must be
// hex; only the first `maxBytes` bytes are kept.
std::optional<std::vector<uint8_t>> hexBytes(std::string_view s, size_t maxBytes) {
  std::vector<uint8_t> out;
  out.reserve(std::min(maxBytes, (s.size() + 1) / 2));
  for (size_t i = 0; i < s.size(); i += 2) {
    const int high = hexDigit(s[i]);
    const int low = i + 1 < s.size() ? hexDigit(s[i + 1]) : 0;
    if (high < 0 || low < 0) return std::nullopt;
    if (out.size() < maxBytes) out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return out;
}

// A property's value: a quoted string with "" for a quote, or the first word.
std::string propertyValue(std::string_view rest) {
  size_t i = rest.find_first_not_of(" \t");
  if (i == std::string_view::npos) return "";
  if (rest[i] != '"') {
    auto w = words(rest.substr(i));
    return std::string(w.empty() ? std::string_view() : w[0]);
  }
  std::string out;
  for (++i; i < rest.size(); ++i) {
    if (rest[i] == '"') {
      if (i + 1 < rest.size() && rest[i + 1] == '"') {
        out += '"';
        ++i;
      } else {
        break;
      }
    } else {
      out += rest[i];
    }
  }
  return out;
}

}  // namespace

// One state machine over the file's lines; its states share the glyph being read and
// the line number of every refusal, so they stay together in one function.
Result<RasterFont> parseBdf(std::string_view text, const std::string& fileName) {
  RasterFont font;
  enum class State { kStart, kHeader, kProperties, kGlyph, kBitmap, kEnd } state = State::kStart;
  RasterGlyph glyph;
  bool haveBbx = false;
  std::optional<int64_t> chars;  // CHARS's count, when the file gives one
  int charsLine = 0;
  int lineNumber = 0;
  auto refuse = [&](const std::string& what) {
    return Status::refused(fileName + " line " + std::to_string(lineNumber) + ": " + what);
  };
  size_t pos = 0;
  while (pos < text.size() && state != State::kEnd) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) continue;
    const std::string_view key = w[0];
    const std::string_view rest =
        line.substr(static_cast<size_t>(key.data() - line.data()) + key.size());
    auto intAt = [&](size_t k) { return k < w.size() ? integerText(w[k]) : std::nullopt; };

    switch (state) {
      case State::kStart:
        if (key == "COMMENT") break;
        if (key != "STARTFONT") return refuse("not a BDF file (it does not begin with STARTFONT)");
        state = State::kHeader;
        break;
      case State::kHeader:
        if (key == "STARTPROPERTIES") {
          state = State::kProperties;
        } else if (key == "FONTBOUNDINGBOX") {
          auto a = metricAt(w, 1), b = metricAt(w, 2), c = metricAt(w, 3), d = metricAt(w, 4);
          if (!a || !b || !c || !d)
            return refuse("FONTBOUNDINGBOX needs four numbers " + kMetricRange);
          font.boxWidth = *a, font.boxHeight = *b, font.boxX = *c, font.boxY = *d;
        } else if (key == "DWIDTH") {
          // A font-wide DWIDTH that is no number is passed over, as peers do.
          if (intAt(1)) {
            auto x = metricAt(w, 1);
            if (!x) return refuse("DWIDTH needs a number " + kMetricRange);
            font.dwidth = *x;
          }
        } else if (key == "STARTCHAR") {
          glyph = RasterGlyph();
          glyph.name = w.size() > 1 ? std::string(rest.substr(rest.find_first_not_of(" \t"))) : "";
          glyph.line = lineNumber;
          glyph.heightCode = heightCodeOfName(glyph.name);
          haveBbx = false;
          state = State::kGlyph;
        } else if (key == "CHARS") {
          chars = intAt(1);
          charsLine = lineNumber;
          if (!chars || *chars < 0) return refuse("CHARS needs a number of glyphs");
        } else if (key == "ENDFONT") {
          state = State::kEnd;
        }
        break;
      case State::kProperties:
        if (key == "ENDPROPERTIES") {
          state = State::kHeader;
          break;
        }
        if (key == "STARTCHAR" || key == "ENDFONT")
          return refuse("the properties have no ENDPROPERTIES before this " + std::string(key));
        font.properties[std::string(key)] = propertyValue(rest);
        if (key == "FONT_ASCENT" || key == "FONT_DESCENT") {
          auto v = metricAt(w, 1);
          if (!v) return refuse(std::string(key) + " needs a number " + kMetricRange);
          (key == "FONT_ASCENT" ? font.fontAscent : font.fontDescent) = *v;
        }
        break;
      case State::kGlyph:
        if (key == "ENCODING") {
          auto code = intAt(1);
          if (!code) return refuse("ENCODING needs a number");
          glyph.encoding = *code;
          if (*code == -1) glyph.encoding = intAt(2);
        } else if (key == "DWIDTH") {
          auto x = metricAt(w, 1);
          if (!x) return refuse("DWIDTH needs a number " + kMetricRange);
          glyph.dwidth = *x;
        } else if (key == "BBX") {
          auto a = metricAt(w, 1, 0), b = metricAt(w, 2, 0), c = metricAt(w, 3), d = metricAt(w, 4);
          if (!a || !b || !c || !d) {
            return refuse("BBX needs a width and a height from 0 to 32767 and two offsets " +
                          kMetricRange);
          }
          glyph.bbxWidth = *a, glyph.bbxHeight = *b, glyph.bbxX = *c, glyph.bbxY = *d;
          haveBbx = true;
        } else if (key == "COMMENT") {
          // "COMMENT fontblock heightCode N": words 1 and 2 name it, word 3 is N.
          if (w.size() >= 3 && std::string(w[1]) + " " + std::string(w[2]) == kHeightCodeComment) {
            auto code = intAt(3);
            if (!code || *code < 0 || *code > 255)
              return refuse("a heightCode comment needs a number from 0 to 255");
            glyph.heightCode = static_cast<int>(*code);
          }
        } else if (key == "BITMAP") {
          if (!haveBbx)
            return refuse("glyph \"" + io::printable(glyph.name) +
                          "\" has a BITMAP before its BBX");
          state = State::kBitmap;
        } else if (key == "ENDCHAR") {
          return refuse("glyph \"" + io::printable(glyph.name) + "\" has no BITMAP");
        } else if (key == "STARTCHAR" || key == "ENDFONT") {
          return refuse("glyph \"" + io::printable(glyph.name) + "\" has no ENDCHAR before this " +
                        std::string(key));
        }
        break;
      case State::kBitmap:
        if (key == "ENDCHAR") {
          if (static_cast<int>(glyph.rows.size()) < glyph.bbxHeight) {
            return refuse("glyph \"" + io::printable(glyph.name) + "\" has " +
                          std::to_string(glyph.rows.size()) + " bitmap rows, fewer than its BBX " +
                          "height " + std::to_string(glyph.bbxHeight));
          }
          font.glyphs.push_back(std::exchange(glyph, RasterGlyph()));
          state = State::kHeader;
          break;
        }
        if (isKeyword(key)) {
          return refuse("glyph \"" + io::printable(glyph.name) + "\" has no ENDCHAR before this " +
                        std::string(key));
        }
        if (static_cast<int>(glyph.rows.size()) == glyph.bbxHeight) {
          return refuse("glyph \"" + io::printable(glyph.name) +
                        "\" has more bitmap rows than its " + "BBX height " +
                        std::to_string(glyph.bbxHeight));
        }
        {
          // Rows are kept only as far as the box reaches, so what is held stays within
          // the box and the file's own size.
          auto bytes = hexBytes(key, static_cast<size_t>((glyph.bbxWidth + 7) / 8));
          if (!bytes) {
            return refuse("glyph \"" + io::printable(glyph.name) +
                          "\" has a bitmap row that is not hex: " + io::printable(key));
          }
          glyph.rows.push_back(std::move(*bytes));
        }
        break;
      case State::kEnd:
        break;
    }
  }
  if (state == State::kStart) return refuse("not a BDF file (no STARTFONT)");
  if (state == State::kHeader || state == State::kProperties)
    return refuse("the file ends without ENDFONT");
  if (state == State::kGlyph || state == State::kBitmap) {
    return Status::refused(fileName + ": the file ends inside glyph \"" +
                           io::printable(glyph.name) + "\" (no ENDCHAR)");
  }
  if (chars && *chars != static_cast<int64_t>(font.glyphs.size())) {
    lineNumber = charsLine;
    return refuse("CHARS says " + std::to_string(*chars) + " glyphs; the file holds " +
                  std::to_string(font.glyphs.size()));
  }
  return font;
}

}  // namespace fontfile
