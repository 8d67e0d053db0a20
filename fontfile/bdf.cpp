#include "fontfile/bdf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <utility>

#include "fontfile/byte_cursor.h"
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

// Appends the row `s` to `glyph`: two digits a byte; an odd last digit is the byte's high
// nibble. Every digit must be hex; only the first `maxBytes` bytes are kept. False, with
// `glyph` as it was, when a digit is not hex.
bool addHexRow(std::string_view s, size_t maxBytes, RasterGlyph& glyph) {
  const size_t before = glyph.bits.size();
  for (size_t i = 0; i < s.size(); i += 2) {
    const int high = hexDigit(s[i]);
    const int low = i + 1 < s.size() ? hexDigit(s[i + 1]) : 0;
    if (high < 0 || low < 0) {
      glyph.bits.resize(before);
      return false;
    }
    if (glyph.bits.size() - before < maxBytes)
      glyph.bits.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  glyph.rowEnds.push_back(static_cast<uint32_t>(glyph.bits.size()));
  return true;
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

// One line of the file, split into words.
struct Line {
  std::vector<std::string_view> w;  // its words; w[0] the keyword
  std::string_view key;
  std::string_view rest;  // what follows the keyword

  std::optional<int64_t> intAt(size_t k) const {
    return k < w.size() ? integerText(w[k]) : std::nullopt;
  }
};

// A state machine over the file's lines; its states share the glyph being read and the
// line number of every refusal.
class BdfParser {
 public:
  BdfParser(const std::string& fileName, const RowChoice& rowChoice)
      : fileName_(fileName), rowChoice_(rowChoice) {}

  Result<RasterFont> parse(std::string_view text);

 private:
  enum class State { kStart, kHeader, kProperties, kGlyph, kBitmap, kEnd };

  Status refuse(const std::string& what) const {
    return Status::refused(fileName_ + " line " + std::to_string(lineNumber_) + ": " + what);
  }
  std::string glyphName() const { return "glyph \"" + io::printable(glyph_.name) + "\""; }

  Status line(const Line& l);
  Status header(const Line& l);
  Status property(const Line& l);
  Status glyphLine(const Line& l);
  Status bitmapLine(const Line& l);
  Status finish();
  // With a rowChoice_: reads again the rows of the glyphs it keeps (or counts), from
  // where the first reading found them.
  void readRows(std::string_view text, const std::vector<RowUse>& uses);

  const std::string& fileName_;
  const RowChoice& rowChoice_;
  // With a rowChoice_: where each glyph's rows lie in the text, the first reading
  // having checked them; and where the line being read begins and ends.
  std::vector<std::pair<size_t, size_t>> rowText_;
  size_t lineBegin_ = 0, lineEnd_ = 0, rowsBegin_ = 0;
  RasterFont font_;
  State state_ = State::kStart;
  RasterGlyph glyph_;
  bool haveBbx_ = false;
  std::optional<int64_t> chars_;  // CHARS's count, when the file gives one
  int charsLine_ = 0;
  int lineNumber_ = 0;
  size_t budget_ = 0;  // what the glyph records may still take
};

Result<RasterFont> BdfParser::parse(std::string_view text) {
  budget_ = recordBudget(text.size());
  size_t pos = 0;
  while (pos < text.size() && state_ != State::kEnd) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    lineBegin_ = pos;
    pos = eol + 1;
    lineEnd_ = pos;
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Line l{words(line), {}, {}};
    if (l.w.empty()) continue;
    l.key = l.w[0];
    l.rest = line.substr(static_cast<size_t>(l.key.data() - line.data()) + l.key.size());
    if (Status s = this->line(l); !s.ok()) return s;
  }
  if (Status s = finish(); !s.ok()) return s;
  if (rowChoice_) readRows(text, rowChoice_(font_));
  return std::move(font_);
}

// The first word of `line`, as words() splits it.
std::string_view firstWord(std::string_view line) {
  const size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return {};
  const size_t j = line.find_first_of(" \t", i);
  return line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
}

void BdfParser::readRows(std::string_view text, const std::vector<RowUse>& uses) {
  RasterGlyph scratch;
  for (size_t k = 0; k < font_.glyphs.size(); ++k) {
    if (uses[k] == RowUse::kNone) continue;
    RasterGlyph& g = font_.glyphs[k];
    RasterGlyph& into = uses[k] == RowUse::kRows ? g : scratch;
    scratch.bits.clear();
    scratch.rowEnds.clear();
    const size_t rowBytes = static_cast<size_t>((g.bbxWidth + 7) / 8);
    auto [pos, end] = rowText_[k];
    while (pos < end) {
      const size_t eol = std::min(text.find('\n', pos), end);
      std::string_view line = text.substr(pos, eol - pos);
      pos = eol + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::string_view row = firstWord(line);
      if (!row.empty()) addHexRow(row, rowBytes, into);
    }
    if (&into == &scratch) {
      for (size_t r = 0; r < scratch.rowCount(); ++r) font_.countInk(g, r, scratch.row(r));
    }
  }
}

Status BdfParser::line(const Line& l) {
  switch (state_) {
    case State::kStart:
      if (l.key == "COMMENT") return Status();
      if (l.key != "STARTFONT") return refuse("not a BDF file (it does not begin with STARTFONT)");
      state_ = State::kHeader;
      return Status();
    case State::kHeader:
      return header(l);
    case State::kProperties:
      return property(l);
    case State::kGlyph:
      return glyphLine(l);
    case State::kBitmap:
      return bitmapLine(l);
    case State::kEnd:
      break;
  }
  return Status();
}

Status BdfParser::header(const Line& l) {
  if (l.key == "STARTPROPERTIES") {
    state_ = State::kProperties;
  } else if (l.key == "FONTBOUNDINGBOX") {
    auto a = metricAt(l.w, 1), b = metricAt(l.w, 2), c = metricAt(l.w, 3), d = metricAt(l.w, 4);
    if (!a || !b || !c || !d) return refuse("FONTBOUNDINGBOX needs four numbers " + kMetricRange);
    font_.boxWidth = *a, font_.boxHeight = *b, font_.boxX = *c, font_.boxY = *d;
  } else if (l.key == "DWIDTH") {
    // A font-wide DWIDTH that is no number is passed over, as peers do.
    if (l.intAt(1)) {
      auto x = metricAt(l.w, 1);
      if (!x) return refuse("DWIDTH needs a number " + kMetricRange);
      font_.dwidth = *x;
    }
  } else if (l.key == "STARTCHAR") {
    glyph_ = RasterGlyph();
    glyph_.name = l.w.size() > 1 ? std::string(l.rest.substr(l.rest.find_first_not_of(" \t"))) : "";
    glyph_.line = lineNumber_;
    glyph_.heightCode = heightCodeOfName(glyph_.name);
    haveBbx_ = false;
    state_ = State::kGlyph;
  } else if (l.key == "CHARS") {
    chars_ = l.intAt(1);
    charsLine_ = lineNumber_;
    if (!chars_ || *chars_ < 0) return refuse("CHARS needs a number of glyphs");
  } else if (l.key == "ENDFONT") {
    state_ = State::kEnd;
  }
  return Status();
}

Status BdfParser::property(const Line& l) {
  if (l.key == "ENDPROPERTIES") {
    state_ = State::kHeader;
    return Status();
  }
  if (l.key == "STARTCHAR" || l.key == "ENDFONT")
    return refuse("the properties have no ENDPROPERTIES before this " + std::string(l.key));
  font_.properties[std::string(l.key)] = propertyValue(l.rest);
  if (l.key == "FONT_ASCENT" || l.key == "FONT_DESCENT") {
    auto v = metricAt(l.w, 1);
    if (!v) return refuse(std::string(l.key) + " needs a number " + kMetricRange);
    (l.key == "FONT_ASCENT" ? font_.fontAscent : font_.fontDescent) = *v;
  }
  return Status();
}

Status BdfParser::glyphLine(const Line& l) {
  if (l.key == "ENCODING") {
    auto code = l.intAt(1);
    if (!code) return refuse("ENCODING needs a number");
    glyph_.encoding = *code;
    if (*code == -1) glyph_.encoding = l.intAt(2);
  } else if (l.key == "DWIDTH") {
    auto x = metricAt(l.w, 1);
    if (!x) return refuse("DWIDTH needs a number " + kMetricRange);
    glyph_.dwidth = *x;
  } else if (l.key == "BBX") {
    auto a = metricAt(l.w, 1, 0), b = metricAt(l.w, 2, 0), c = metricAt(l.w, 3),
         d = metricAt(l.w, 4);
    if (!a || !b || !c || !d) {
      return refuse("BBX needs a width and a height from 0 to 32767 and two offsets " +
                    kMetricRange);
    }
    glyph_.bbxWidth = *a, glyph_.bbxHeight = *b, glyph_.bbxX = *c, glyph_.bbxY = *d;
    haveBbx_ = true;
  } else if (l.key == "COMMENT") {
    // "COMMENT fontblock heightCode N": words 1 and 2 name it, word 3 is N.
    if (l.w.size() >= 3 && std::string(l.w[1]) + " " + std::string(l.w[2]) == kHeightCodeComment) {
      auto code = l.intAt(3);
      if (!code || *code < 0 || *code > 255)
        return refuse("a heightCode comment needs a number from 0 to 255");
      glyph_.heightCode = static_cast<int>(*code);
    }
  } else if (l.key == "BITMAP") {
    if (!haveBbx_) return refuse(glyphName() + " has a BITMAP before its BBX");
    state_ = State::kBitmap;
    rowsBegin_ = lineEnd_;
  } else if (l.key == "ENDCHAR") {
    return refuse(glyphName() + " has no BITMAP");
  } else if (l.key == "STARTCHAR" || l.key == "ENDFONT") {
    return refuse(glyphName() + " has no ENDCHAR before this " + std::string(l.key));
  }
  return Status();
}

Status BdfParser::bitmapLine(const Line& l) {
  if (l.key == "ENDCHAR") {
    if (glyph_.rowCount() < static_cast<size_t>(glyph_.bbxHeight)) {
      return refuse(glyphName() + " has " + std::to_string(glyph_.rowCount()) +
                    " bitmap rows, fewer than its BBX " + "height " +
                    std::to_string(glyph_.bbxHeight));
    }
    const size_t cost = recordCost(glyph_.rowCount(), 0) + glyph_.bits.size();
    if (cost > budget_) return refuse("the font's glyphs would take too much memory as records");
    budget_ -= cost;
    if (rowChoice_) {  // read again once the glyphs kept are known
      rowText_.emplace_back(rowsBegin_, lineBegin_);
      glyph_.bits = {};
      glyph_.rowEnds = {};
    }
    font_.glyphs.push_back(std::exchange(glyph_, RasterGlyph()));
    state_ = State::kHeader;
    return Status();
  }
  if (isKeyword(l.key))
    return refuse(glyphName() + " has no ENDCHAR before this " + std::string(l.key));
  if (glyph_.rowCount() == static_cast<size_t>(glyph_.bbxHeight)) {
    return refuse(glyphName() + " has more bitmap rows than its " + "BBX height " +
                  std::to_string(glyph_.bbxHeight));
  }
  // Rows are kept only as far as the box reaches, so what is held stays within the box
  // and the file's own size.
  if (!addHexRow(l.key, static_cast<size_t>((glyph_.bbxWidth + 7) / 8), glyph_))
    return refuse(glyphName() + " has a bitmap row that is not hex: " + io::printable(l.key));
  return Status();
}

Status BdfParser::finish() {
  if (state_ == State::kStart) return refuse("not a BDF file (no STARTFONT)");
  if (state_ == State::kHeader || state_ == State::kProperties)
    return refuse("the file ends without ENDFONT");
  if (state_ == State::kGlyph || state_ == State::kBitmap)
    return Status::refused(fileName_ + ": the file ends inside " + glyphName() + " (no ENDCHAR)");
  if (chars_ && *chars_ != static_cast<int64_t>(font_.glyphs.size())) {
    lineNumber_ = charsLine_;
    return refuse("CHARS says " + std::to_string(*chars_) + " glyphs; the file holds " +
                  std::to_string(font_.glyphs.size()));
  }
  return Status();
}

}  // namespace

Result<RasterFont> parseBdf(std::string_view text, const std::string& fileName,
                            const RowChoice& rowChoice) {
  return BdfParser(fileName, rowChoice).parse(text);
}

}  // namespace fontfile
