// render's text and export's charts of a fuzzed store with fuzzed options: the result is
// a clean refusal naming a size beyond the limits, or a picture of the size promised,
// within them, drawn in the palette's indices. The store is the sample's dump with the
// input's tail laid over one font, so that small inputs reach every font's glyphs.
//
// Input: font(1: 0..3, 4.. all four) scale(1) width(2, LE; 0 none) kind(1: even text,
// odd codes; bit 1 a chart) textLength(2, LE) overlaidFont(1), the text, the overlay.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "dumpfile/dump_file.h"
#include "fuzz/fuzz_common.h"
#include "hosts/input/key_map.h"
#include "hosts/input/utf8.h"
#include "image/png_file.h"
#include "io/printable.h"
#include "render/picture_size.h"
#include "render/png_chart.h"
#include "render/text_render.h"
#include "sample/sample_fonts.h"
#include "testkit/memory_file_system.h"

namespace {

constexpr size_t kHeader = 8;
constexpr int64_t kWrittenPixels = int64_t{1} << 20;  // pictures written whole, for time

const std::vector<uint8_t>& sampleDump() {
  static const std::vector<uint8_t> dump = [] {
    const sample::SampleFonts s = sample::makeSampleFonts();
    return dumpfile::encodeDump(s.fonts, s.trailer);
  }();
  return dump;
}

// The UTF-8 of `code`, shortest form.
std::string encodeUtf8(char32_t code) {
  std::string out;
  io::appendUtf8(out, code);
  return out;
}

// Lines of the text as the tool makes them: strict UTF-8 first (every character decoded
// is its own shortest form, every error one byte), then the key bytes of each line.
std::vector<render::CodeLine> textLines(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const hosts::Utf8Char c = hosts::decodeUtf8(text, at);
    FUZZ_REQUIRE(c.length >= 1 && c.length <= text.size() - at);
    if (c.error == hosts::Utf8Error::kNone) {
      FUZZ_REQUIRE(encodeUtf8(c.code) == text.substr(at, c.length));
      FUZZ_REQUIRE(c.code <= 0x10FFFF && (c.code < 0xD800 || c.code > 0xDFFF));
    } else {
      FUZZ_REQUIRE(c.length == 1);
    }
    at += c.length;
  }
  std::vector<render::CodeLine> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::vector<uint8_t> bytes = hosts::textBytes(text.substr(start, end - start));
    lines.emplace_back(bytes.begin(), bytes.end());
    start = end + 1;
  }
  return lines;
}

std::vector<render::CodeLine> codeLines(std::string_view bytes) {
  std::vector<render::CodeLine> lines(1);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto code = static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (code == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(code);
    }
  }
  return lines;
}

bool withinLimits(int64_t width, int64_t height, bool countPixels) {
  return width >= 1 && height >= 1 && width <= render::kMaxPictureSide &&
         height <= render::kMaxPictureSide &&
         (!countPixels || width * height <= render::kMaxTextPixels);
}

// A refusal of a picture's size names a size beyond the limits.
void requireSizeRefusal(const io::Status& s, bool countPixels) {
  FUZZ_REQUIRE(s.isRefused());
  long long width = 0;
  long long height = 0;
  FUZZ_REQUIRE(std::sscanf(s.text().c_str(), "A picture of %lld x %lld pixels is too large", &width,
                           &height) == 2);
  FUZZ_REQUIRE(!withinLimits(width, height, countPixels));
}

// The PNG's IHDR width and height, big-endian after the signature and the chunk head.
void requirePngSize(const std::vector<uint8_t>& png, int64_t width, int64_t height) {
  FUZZ_REQUIRE(png.size() >= 24);
  auto be32 = [&](size_t at) {
    return int64_t{png[at]} << 24 | int64_t{png[at + 1]} << 16 | int64_t{png[at + 2]} << 8 |
           int64_t{png[at + 3]};
  };
  FUZZ_REQUIRE(be32(16) == width && be32(20) == height);
}

std::vector<uint8_t> written(const std::function<io::Status(io::File&)>& write) {
  testkit::MemoryFileSystem fs;
  auto file = fs.create("P.png");
  FUZZ_REQUIRE(file.ok());
  FUZZ_REQUIRE(write(**file).ok());
  FUZZ_REQUIRE((*file)->close().ok());
  return fs.bytes("P.png");
}

void renderTextOf(const fontstore::FontTable& fonts, render::RenderRequest request) {
  const auto picture = render::renderText(fonts, request);
  if (!picture.ok()) {
    requireSizeRefusal(picture.status(), true);
    return;
  }
  const int64_t w = picture.value().width();
  const int64_t h = picture.value().height();
  FUZZ_REQUIRE(withinLimits(w * request.scale, h * request.scale, true));
  if (request.width > 0) FUZZ_REQUIRE(w >= request.width);
  if (request.width > 0 && !request.labels) FUZZ_REQUIRE(w == request.width);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int64_t y = 0; y < h && y * w < kWrittenPixels; ++y) {
    picture.value().drawRow(static_cast<int>(y), row);
    for (uint8_t index : row) FUZZ_REQUIRE(index <= 2);
  }
  const int scale = w * h * request.scale * request.scale <= kWrittenPixels ? request.scale : 1;
  if (w * h * scale * scale > kWrittenPixels) return;
  const auto png = written([&](io::File& f) {
    return render::writeTextPng(f, picture.value(), scale, {0xFF000000u, 0xFFFFFFFFu, 0xFF00FF00u});
  });
  requirePngSize(png, w * scale, h * scale);
}

void renderChartOf(const fontstore::Font& font, int scale) {
  const render::Chart chart = render::Chart::ofFont(font, scale);
  const io::Status fits = render::checkChartSize(chart);
  if (!fits.ok()) {
    requireSizeRefusal(fits, false);
    return;
  }
  FUZZ_REQUIRE(withinLimits(chart.width(), chart.height(), false));
  std::vector<uint8_t> row(static_cast<size_t>(chart.width()));
  for (int64_t y : {int64_t{0}, chart.height() / 2, chart.height() - 1}) {
    chart.drawRow(static_cast<int>(y), row);
    for (uint8_t index : row) FUZZ_REQUIRE(index <= 3);
  }
  if (chart.width() * chart.height() > kWrittenPixels) return;
  const auto png = written(
      [&](io::File& f) { return render::writeChartPng(f, chart, render::kReadableChartColours); });
  requirePngSize(png, chart.width(), chart.height());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const int font = data[0];
  const int scale = data[1] % 64 + 1;
  const int width = data[2] | data[3] << 8;
  const int kind = data[4];
  const size_t textLength = std::min(static_cast<size_t>(data[5] | data[6] << 8), size - kHeader);
  const std::string_view text(reinterpret_cast<const char*>(data + kHeader), textLength);
  const size_t overlayAt = data[7] % fontstore::kFontCount * dumpfile::kFontDumpSize;

  std::vector<uint8_t> dump = sampleDump();
  const size_t overlay = std::min(size - kHeader - textLength, dump.size() - overlayAt);
  std::memcpy(dump.data() + overlayAt, data + kHeader + textLength, overlay);
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fontstore::RunTableTrailer trailer{};
  if (!dumpfile::decodeDump(dump, "F.ppm", fonts, trailer).ok()) return 0;

  if (kind & 2) {
    renderChartOf(fonts[static_cast<size_t>(font % fontstore::kFontCount)], scale);
    return 0;
  }
  render::RenderRequest request;
  request.lines = kind & 1 ? codeLines(text) : textLines(text);
  if (font < fontstore::kFontCount) {
    request.fonts = {font};
  } else {
    request.fonts = {0, 1, 2, 3};
    request.labels = true;
  }
  request.width = width;
  request.scale = scale;
  renderTextOf(fonts, request);
  return 0;
}
