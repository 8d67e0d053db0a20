// make_codemap: build-time converter that writes the code maps' and the decompositions'
// tables (codemap/generated_tables.h) as a C++ source file.
//
// Usage: make_codemap OUTPUT.cpp UnicodeData.txt
// Each named map is the C library's iconv conversion of the bytes 0..255 to UTF-32; a
// byte iconv refuses has no character. code page 437 alone differs: its codes 0x01-0x1F
// and 0x7F are the VGA's graphic characters (charset/cp437.h), which a font drawn for
// code page 437 shows there, where iconv gives the C0 controls and DEL. The
// decompositions are the full canonical decompositions (no <tag>) of UnicodeData.txt,
// applied again to their own parts and put in canonical order, as NFD gives them for one
// character; Hangul syllables, decomposed by a rule and not by the data, are left out.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "charset/cp437.h"

namespace {

// Our name of each map, then iconv's, in the order the names are listed to a user.
struct NamedCharset {
  const char* name;
  const char* iconvName;
};
constexpr std::array<NamedCharset, 24> kCharsets = {{
    {"cp437", "CP437"},
    {"cp850", "CP850"},
    {"cp852", "CP852"},
    {"cp866", "CP866"},
    {"cp1250", "CP1250"},
    {"cp1251", "CP1251"},
    {"cp1252", "CP1252"},
    {"iso8859-1", "ISO-8859-1"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "ISO-8859-9"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso8859-11", "ISO-8859-11"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-16", "ISO-8859-16"},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
}};

constexpr uint16_t kNoPoint = 0xFFFF;  // as codemap::generated::kNoPoint

using ByteTable = std::array<uint16_t, 256>;

// One byte through iconv: its code point, none when iconv refuses it. Fails (false) on
// anything a single-byte map cannot hold: more than one code point, or one beyond the
// BMP or equal to the table's mark for none.
bool convertByte(iconv_t cd, unsigned byte, uint16_t& point, std::string& error) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
  char in = static_cast<char>(byte);
  std::array<unsigned char, 16> out{};
  char* inPtr = &in;
  size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
    if (errno != EILSEQ && errno != EINVAL) {
      error = "iconv failed";
      return false;
    }
    point = kNoPoint;
    return true;
  }
  const size_t produced = out.size() - outLeft;
  uint32_t value = 0;  // UTF-32LE
  for (size_t i = 4; i-- > 0;) value = value << 8 | out[i];
  if (produced != 4 || value >= kNoPoint) {
    error = "byte " + std::to_string(byte) + " is not one character of the BMP";
    return false;
  }
  point = static_cast<uint16_t>(value);
  return true;
}

std::optional<ByteTable> convertCharset(const NamedCharset& charset, std::string& error) {
  iconv_t cd = iconv_open("UTF-32LE", charset.iconvName);
  if (reinterpret_cast<intptr_t>(cd) == -1) {  // iconv_open's (iconv_t)-1
    error = std::string("iconv does not know ") + charset.iconvName;
    return std::nullopt;
  }
  ByteTable table{};
  bool ok = true;
  for (unsigned b = 0; b < 256 && ok; ++b) ok = convertByte(cd, b, table[b], error);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  if (std::string(charset.name) == "cp437") {
    for (unsigned b = 0x01; b < 0x20; ++b) table[b] = charset::kCp437Unicode[b];
    table[0x7F] = charset::kCp437Unicode[0x7F];
  }
  return table;
}

// What UnicodeData.txt says of the characters that matter here.
struct UnicodeData {
  std::map<uint32_t, int> combiningClass;                   // nonzero classes only
  std::map<uint32_t, std::vector<uint32_t>> decomposition;  // canonical ones only
};

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ';')) out.push_back(field);
  return out;
}

// Fields: code(0) name(1) category(2) combining class(3) bidi(4) decomposition(5) ...
bool readUnicodeData(const char* path, UnicodeData& data, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read it";
    return false;
  }
  std::string line;
  while (std::getline(file, line)) {
    const std::vector<std::string> f = fields(line);
    if (f.size() < 6) continue;
    const auto point = static_cast<uint32_t>(std::stoul(f[0], nullptr, 16));
    if (const int ccc = std::stoi(f[3]); ccc != 0) data.combiningClass[point] = ccc;
    if (f[5].empty() || f[5][0] == '<') continue;
    std::stringstream parts(f[5]);
    std::string part;
    std::vector<uint32_t>& into = data.decomposition[point];
    while (parts >> part) into.push_back(static_cast<uint32_t>(std::stoul(part, nullptr, 16)));
  }
  return true;
}

int combiningClass(const UnicodeData& data, uint32_t point) {
  const auto it = data.combiningClass.find(point);
  return it == data.combiningClass.end() ? 0 : it->second;
}

void appendFull(const UnicodeData& data, uint32_t point, std::vector<uint32_t>& out) {
  const auto it = data.decomposition.find(point);
  if (it == data.decomposition.end()) {
    out.push_back(point);
    return;
  }
  for (const uint32_t part : it->second) appendFull(data, part, out);
}

// The canonical ordering: marks of a run of nonzero classes sorted by class, stable.
void canonicalOrder(const UnicodeData& data, std::vector<uint32_t>& points) {
  auto runStart = points.begin();
  for (auto it = points.begin();; ++it) {
    if (it == points.end() || combiningClass(data, *it) == 0) {
      std::stable_sort(runStart, it, [&](uint32_t a, uint32_t b) {
        return combiningClass(data, a) < combiningClass(data, b);
      });
      if (it == points.end()) break;
      runStart = it + 1;
    }
  }
}

std::string hex(uint32_t value) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "0x%04X", static_cast<unsigned>(value));
  return buf.data();
}

void writeTables(std::ostream& out, const std::vector<ByteTable>& tables) {
  out << "constexpr ByteTable kTables[] = {\n";
  for (size_t t = 0; t < tables.size(); ++t) {
    out << "    {\"" << kCharsets[t].name << "\",\n     {";
    for (size_t b = 0; b < 256; ++b) {
      out << (b % 8 == 0 && b > 0 ? ",\n      " : b > 0 ? ", " : "") << hex(tables[t][b]);
    }
    out << "}},\n";
  }
  out << "};\n\n";
}

void writeDecompositions(std::ostream& out, const UnicodeData& data) {
  std::ostringstream entries;
  std::ostringstream pool;
  size_t poolSize = 0;
  for (const auto& [point, parts] : data.decomposition) {
    if (point > 0xFFFF) break;
    std::vector<uint32_t> full;
    appendFull(data, point, full);
    canonicalOrder(data, full);
    entries << "    {" << hex(point) << ", " << poolSize << ", " << full.size() << "},\n";
    for (const uint32_t p : full) pool << (poolSize++ % 8 == 0 ? "\n    " : " ") << hex(p) << ",";
  }
  out << "constexpr DecompositionEntry kDecompositions[] = {\n" << entries.str() << "};\n\n";
  out << "constexpr char32_t kPool[] = {" << pool.str() << "\n};\n\n";
}

void writeSource(std::ostream& out, const std::vector<ByteTable>& tables, const UnicodeData& data) {
  out << "// Generated by make_codemap from the C library's iconv and UnicodeData.txt.\n"
         "// Do not edit; the build writes it again.\n"
         "#include \"codemap/generated_tables.h\"\n\n"
         "namespace codemap::generated {\n"
         "namespace {\n\n";
  writeTables(out, tables);
  writeDecompositions(out, data);
  out << "}  // namespace\n\n"
         "std::span<const ByteTable> byteTables() { return kTables; }\n"
         "std::span<const DecompositionEntry> decompositionEntries() { return kDecompositions; }\n"
         "std::span<const char32_t> decompositionPool() { return kPool; }\n\n"
         "}  // namespace codemap::generated\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_codemap OUTPUT.cpp UnicodeData.txt\n");
    return 2;
  }
  std::vector<ByteTable> tables;
  std::string error;
  for (const NamedCharset& c : kCharsets) {
    std::optional<ByteTable> table = convertCharset(c, error);
    if (!table) {
      std::fprintf(stderr, "make_codemap: %s: %s\n", c.name, error.c_str());
      return 1;
    }
    tables.push_back(*table);
  }
  UnicodeData data;
  if (!readUnicodeData(argv[2], data, error)) {
    std::fprintf(stderr, "make_codemap: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  writeSource(file, tables, data);
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_codemap: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
