#include "tools/render_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "display/colours.h"
#include "hosts/input/key_map.h"
#include "hosts/input/utf8.h"
#include "image/png_file.h"
#include "io/output_guard.h"
#include "io/replacing_write.h"
#include "render/text_render.h"
#include "storefile/open_store.h"
#include "tools/map_option.h"

namespace tools {

namespace {

// Splits `text` at line breaks and at the two characters "\n".
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
      if (text[i] == '\\') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The characters of UTF-8 `text`: every byte that does not continue a sequence.
size_t characterCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

// The first byte of `text` that is not UTF-8, its offset and why ("byte 0xC0 at offset 3
// begins an overlong form of a character"); empty when the whole text is UTF-8.
std::string utf8Fault(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const hosts::Utf8Char c = hosts::decodeUtf8(text, at);
    if (c.error != hosts::Utf8Error::kNone) {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "0x%02X", static_cast<uint8_t>(text[at]));
      return "byte " + std::string(hex.data()) + " at offset " + std::to_string(at) + " " +
             std::string(hosts::utf8ErrorWords(c.error));
    }
    at += c.length;
  }
  return "";
}

// The lines of --codes; none when an item is not a code, which `bad` then holds.
std::optional<std::vector<render::CodeLine>> codeLines(const std::string& list, std::string& bad) {
  std::vector<render::CodeLine> lines(1);
  std::string item;
  auto take = [&]() {
    if (item.empty()) return true;
    auto code = fontstore::parseCode(item);
    if (!code) {
      bad = item;
      return false;
    }
    item.clear();
    lines.back().push_back(*code);
    return true;
  };
  for (char c : list) {
    if (c == ',' || c == '/') {
      if (!take()) return std::nullopt;
      if (c == '/') lines.emplace_back();
    } else {
      item += c;
    }
  }
  if (!take()) return std::nullopt;
  return lines;
}

// RRGGBB (or #RRGGBB) as a 0xFFRRGGBB pixel.
std::optional<uint32_t> parseColour(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  return 0xFF000000u | static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

uint32_t dacPixel(const pc::PaletteEntry& e) { return image::rgb32FromDac(e[0], e[1], e[2]); }

// The codes `map` gives the characters of `line`; the characters it lacks go to `lacking`,
// each once.
std::vector<uint16_t> mappedCodes(const std::string& line, const codemap::CodeMap& map,
                                  std::vector<char32_t>& lacking) {
  std::vector<uint16_t> codes;
  for (size_t at = 0; at < line.size();) {
    const hosts::Utf8Char c = hosts::decodeUtf8(line, at);
    at += c.length;
    if (auto code = map.fromUnicode(c.code)) {
      codes.push_back(*code);
    } else if (std::find(lacking.begin(), lacking.end(), c.code) == lacking.end()) {
      lacking.push_back(c.code);
    }
  }
  return codes;
}

// request.lines from --codes or --text, typed through `map` when given; `dropped` counts
// the characters of --text that have no code, `lacking` holds those the map lacks.
// Returns 0, or kUsageError after a usage message.
int readLines(CommandContext& context, const RenderOptions& options, const codemap::CodeMap* map,
              render::RenderRequest& request, size_t& dropped, std::vector<char32_t>& lacking) {
  if (options.codesGiven) {
    std::string bad;
    auto lines = codeLines(options.codes, bad);
    if (!lines) {
      return usage(context,
                   fontstore::codeUsage("--codes", bad, " between commas, lines split by /"));
    }
    request.lines = std::move(*lines);
    return 0;
  }
  if (std::string fault = utf8Fault(options.text); !fault.empty())
    return usage(context, "--text is not UTF-8: " + fault);
  for (const std::string& line : textLines(options.text)) {
    if (map) {
      request.lines.push_back(mappedCodes(line, *map, lacking));
      continue;
    }
    const std::vector<uint8_t> bytes = hosts::textBytes(line);
    dropped += characterCount(line) - bytes.size();
    request.lines.emplace_back(bytes.begin(), bytes.end());
  }
  return 0;
}

// The pixels of paper, ink and labels: the program's colours, or --paper and --ink (the
// labels then in the ink). Returns 0, or kUsageError after a usage message.
int readColours(CommandContext& context, const RenderOptions& options,
                std::array<uint32_t, 3>& colours) {
  colours = {dacPixel(display::kBackgroundDac), dacPixel(display::kInkDac),
             dacPixel(display::kTextDac)};
  for (auto [text, index, name] :
       {std::tuple{&options.paper, 0, "--paper"}, std::tuple{&options.ink, 1, "--ink"}}) {
    if (text->empty()) continue;
    auto colour = parseColour(*text);
    if (!colour) return usage(context, std::string(name) + " takes a colour RRGGBB, not " + *text);
    colours[static_cast<size_t>(index)] = *colour;
    if (index == 1) colours[2] = *colour;
  }
  return 0;
}

}  // namespace

int runRender(CommandContext& context, const RenderOptions& options) {
  if ((options.font >= 0) == options.allFonts)
    return usage(context, "render takes --font N or --all-fonts");
  if (options.textGiven == options.codesGiven)
    return usage(context, "render takes --text TEXT or --codes LIST");
  if (options.map && options.codesGiven) return usage(context, "--map goes with --text");
  std::optional<codemap::CodeMap> map;
  if (options.map) {
    int status = 0;
    map = openMapOption(context, *options.map, status);
    if (!map) return status;
  }
  render::RenderRequest request;
  size_t dropped = 0;
  std::vector<char32_t> lacking;
  if (int status = readLines(context, options, map ? &*map : nullptr, request, dropped, lacking))
    return status;
  std::array<uint32_t, 3> colours{};
  if (int status = readColours(context, options, colours)) return status;
  if (options.allFonts) {
    request.fonts = {0, 1, 2, 3};
    request.labels = true;
  } else {
    request.fonts = {options.font};
  }
  request.width = options.width;
  request.scale = options.scale;

  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  io::Status notTarget =
      io::refuseSameFile(context.files, options.out, options.target, "The picture's name");
  if (!notTarget.ok()) return reportFailure(context, notTarget);
  if (dropped > 0) {
    toolLine(context.err) << "warning: " << dropped << " character"
                          << (dropped == 1 ? " has" : "s have")
                          << " no code page 437 code and took no place (--codes gives any code)\n";
  }
  if (!lacking.empty()) {
    toolLine(context.err) << "warning: map " << map->name() << " has no code for";
    for (size_t i = 0; i < lacking.size(); ++i)
      context.err << (i ? ", " : " ") << codemap::pointText(lacking[i]);
    context.err << "; left out\n";
  }
  for (int f : request.fonts) {
    const auto missing = render::missingCodes(loaded->fonts[static_cast<size_t>(f)], request.lines);
    if (missing.empty()) continue;
    toolLine(context.err) << "warning: font " << f << " has no glyph for";
    for (size_t i = 0; i < missing.size(); ++i)
      context.err << (i ? ", " : " ") << fontstore::codeText(missing[i]);
    context.err << "; left out\n";
  }
  const auto picture = render::renderText(loaded->fonts, request);
  if (!picture.ok()) return reportFailure(context, picture.status());
  io::Status s = io::writeReplacing(context.files, options.out, "render", [&](io::File& f) {
    return render::writeTextPng(f, picture.value(), options.scale, colours);
  });
  if (!s.ok()) return reportFailure(context, s);
  return printWritten(context, options.out);
}

}  // namespace tools
