// `fontblock-tool import` and `fontblock-tool glyph`: change one font of the target's
// store and write the rebuilt file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "interchange/bdf.h"
#include "interchange/bdf_import.h"
#include "interchange/glyph_edit.h"
#include "tools/interchange.h"
#include "tools/rebuilt_output.h"
#include "interchange/target_session.h"

namespace tools {

using namespace interchange;  // NOLINT(google-build-using-namespace)

namespace {

int fail(const io::Status& s) {
  std::cerr << "fontblock-tool: " << s.report() << "\n";
  return exitStatusFor(s);
}

// Last step of both runImport and runGlyph: the changed fonts in loaded are written out, and a
// failed write gives its exit status with no name on standard output.
int rebuild(io::FileSystem& files, const std::string& target, LoadedTarget& loaded,
            const std::string& out) {
  auto written = writeRebuiltTo(files, target, loaded, out);
  if (!written.ok()) return fail(written.status());
  std::cout << *written << "\n";
  return 0;
}

}  // namespace

std::optional<uint16_t> parseCode(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t used = 0;
  unsigned long v = 0;
  try {
    // Base 16 needs something after the prefix, so a bare "0x" is read in base 10, stops after the
    // 0 and fails the length check below. "010" is decimal 10, not octal.
    v = std::stoul(
        text, &used,
        text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 16 : 10);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // stoul stops at the first character it cannot use, so "65x" gives 65 with used at 2 of 3. It
  // also accepts a sign and would read "-0" as 0, hence the tests of the first character.
  if (used != text.size() || v > 0xFFFF || text[0] == '-' || text[0] == '+') return std::nullopt;
  return static_cast<uint16_t>(v);
}

int runImport(io::FileSystem& files, const ImportOptions& options) {
  auto loaded = openTarget(files, options.target);
  if (!loaded.ok()) return fail(loaded.status());
  std::ifstream in(options.bdfFile, std::ios::binary);
  if (!in) {
    std::cerr << "fontblock-tool: cannot read " << options.bdfFile << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto bdf = parseBdf(text.str(), options.bdfFile);
  if (!bdf.ok()) return fail(bdf.status());
  auto glyphs = importBdfGlyphs(*bdf, options.bdfFile, options.fit);
  if (!glyphs.ok()) return fail(glyphs.status());
  for (const std::string& change : glyphs->changes) std::cout << "fit: " << change << "\n";
  // The font is changed only after the BDF file has been read, parsed and converted, so a failure
  // in any of these steps writes nothing.
  replaceGlyphs(loaded->fonts[options.font], glyphs->glyphs);
  return rebuild(files, options.target, *loaded, options.out);
}

int runGlyph(io::FileSystem& files, const GlyphOptions& options) {
  auto loaded = openTarget(files, options.target);
  if (!loaded.ok()) return fail(loaded.status());
  // A reference, so the edit lands in loaded, which rebuild writes.
  fontstore::Font& font = loaded->fonts[options.font];
  io::Status s;
  if (options.action == "add") {
    s = addGlyph(font, options.code, options.width, options.height);
  } else if (options.action == "remove") {
    s = removeGlyph(font, options.code);
  } else {
    // Any action other than add and remove is carried out as a recode.
    s = recodeGlyph(font, options.code, options.newCode);
  }
  if (!s.ok()) return fail(s.at("Font " + std::to_string(options.font)));
  return rebuild(files, options.target, *loaded, options.out);
}

}  // namespace tools
