#include "fontfile/sfnt.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SYSTEM_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "fontfile/byte_cursor.h"
#include "fontstore/font_store.h"

namespace fontfile {

namespace {

using io::Result;
using io::Status;

// What FreeType may hold at once while it reads a file of `fileBytes`: its tables, which
// grow with the file, and one glyph's outline and bitmap.
size_t freeTypeBudget(size_t fileBytes) { return (size_t{32} << 20) + 4 * fileBytes; }

// A FreeType memory manager that refuses what would pass its bound. Each block is
// preceded by its size, which FreeType does not give back when it frees one.
struct BoundedMemory {
  FT_MemoryRec_ rec{};
  size_t used = 0, bound = 0;
};
constexpr size_t kHeader = alignof(std::max_align_t);

BoundedMemory& boundedOf(FT_Memory memory) { return *static_cast<BoundedMemory*>(memory->user); }

void* boundedRealloc(FT_Memory memory, long, long newSize, void* block) {
  BoundedMemory& m = boundedOf(memory);
  size_t oldSize = 0;
  char* base = nullptr;
  if (block) {
    base = static_cast<char*>(block) - kHeader;
    std::memcpy(&oldSize, base, sizeof oldSize);
  }
  const auto size = static_cast<size_t>(newSize);
  if (size > m.bound || m.used - oldSize > m.bound - size) return nullptr;
  void* grown = std::realloc(base, size + kHeader);  // NOLINT: FreeType's blocks are C's
  if (!grown) return nullptr;
  m.used = m.used - oldSize + size;
  std::memcpy(grown, &size, sizeof size);
  return static_cast<char*>(grown) + kHeader;
}

void* boundedAlloc(FT_Memory memory, long size) { return boundedRealloc(memory, 0, size, nullptr); }

void boundedFree(FT_Memory memory, void* block) {
  if (!block) return;
  char* base = static_cast<char*>(block) - kHeader;
  size_t size = 0;
  std::memcpy(&size, base, sizeof size);
  boundedOf(memory).used -= size;
  std::free(base);  // NOLINT: FreeType's blocks are C's
}

// A FreeType library of bounded memory and one face of it, released in turn.
class FreeType {
 public:
  explicit FreeType(size_t bound) {
    memory_.bound = bound;
    memory_.rec = FT_MemoryRec_{&memory_, boundedAlloc, boundedFree, boundedRealloc};
    if (FT_New_Library(&memory_.rec, &library_) != 0) {
      library_ = nullptr;
      return;
    }
    FT_Add_Default_Modules(library_);
    FT_Set_Default_Properties(library_);
  }
  ~FreeType() {
    closeFace();
    if (library_) FT_Done_Library(library_);
  }
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;

  // Opens face `index` of `bytes` (-1: only to count the faces); the error FreeType gives.
  FT_Error open(std::string_view bytes, long index) {
    closeFace();
    if (!library_) return FT_Err_Out_Of_Memory;
    const auto* data = reinterpret_cast<const FT_Byte*>(bytes.data());
    const FT_Error e =
        FT_New_Memory_Face(library_, data, static_cast<FT_Long>(bytes.size()), index, &face_);
    if (e != 0) face_ = nullptr;
    return e;
  }
  FT_Face face() const { return face_; }

 private:
  void closeFace() {
    if (face_) FT_Done_Face(face_);
    face_ = nullptr;
  }
  BoundedMemory memory_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

std::string errorText(FT_Error e) {
  const char* s = FT_Error_String(e);
  return s ? std::string(s) : "FreeType error " + std::to_string(e);
}

// A 26.6 value in whole pixels, rounded.
int pixelsOf(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

constexpr size_t kFacesListed = 8;

std::string faceName(FT_Face face) {
  std::string name = face->family_name ? face->family_name : "(no name)";
  if (face->style_name) name += std::string(" ") + face->style_name;
  return name;
}

// The list of a collection's faces, "0: DejaVu Sans Book, 1: ..." (of more than
// kFacesListed, the first ones and how many more).
std::string faceList(FreeType& ft, std::string_view bytes, long faces) {
  std::string list;
  for (long i = 0; i < faces && i < static_cast<long>(kFacesListed); ++i) {
    list += (i == 0 ? "" : ", ") + std::to_string(i) + ": ";
    list += ft.open(bytes, i) == 0 ? faceName(ft.face()) : "(unreadable)";
  }
  if (faces > static_cast<long>(kFacesListed)) {
    list += ", and " + std::to_string(faces - static_cast<long>(kFacesListed)) + " more (" +
            std::to_string(faces) + " faces)";
  }
  return list;
}

// Opens the chosen face in `ft`.
Status openFace(FreeType& ft, std::string_view bytes, const std::string& fileName,
                std::optional<int> face) {
  if (const FT_Error e = ft.open(bytes, -1); e != 0)
    return Status::refused(fileName + ": not a font FreeType reads: " + errorText(e));
  const long faces = ft.face()->num_faces;
  if (face && *face >= faces) {
    return Status::refused(fileName + ": no such face (" + faceList(ft, bytes, faces) + ")");
  }
  if (!face && faces > 1) {
    return Status::refused(fileName + ": several faces (" + faceList(ft, bytes, faces) + ")")
        .withRemedy(io::Remedy::kFace);
  }
  if (const FT_Error e = ft.open(bytes, face.value_or(0)); e != 0)
    return Status::refused(fileName + ": not a font FreeType reads: " + errorText(e));
  return Status();
}

// "12, 16": the pixels per em of the face's bitmap strikes.
std::string strikeList(FT_Face face) {
  std::string list;
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    list += (i == 0 ? "" : ", ") + std::to_string(pixelsOf(face->available_sizes[i].y_ppem));
  return list;
}

// Sets the face's size: the chosen one, or the one strike of a face that has one.
Status chooseSize(FT_Face face, const std::string& fileName, std::optional<int> sizePixels) {
  const std::string strikes = strikeList(face);
  if (!sizePixels) {
    if (face->num_fixed_sizes == 1)
      return FT_Select_Size(face, 0) == 0
                 ? Status()
                 : Status::refused(fileName + ": its bitmap strike cannot be read");
    if (FT_IS_SCALABLE(face) && strikes.empty())
      return Status::refused(fileName +
                             " is a scalable font: give its size in pixels with --size PX");
    if (strikes.empty()) return Status::refused(fileName + ": the face has no glyphs to render");
    return Status::refused(fileName + " has bitmap strikes of " + strikes +
                           " pixels: choose one with --size PX");
  }
  const int px = *sizePixels;
  if (px < kMinSfntPixels || px > kMaxSfntPixels) {
    return Status::refused(fileName + ": a size of " + std::to_string(px) + " pixels; sizes from " +
                           std::to_string(kMinSfntPixels) + " to " +
                           std::to_string(kMaxSfntPixels) + " are read");
  }
  // A scalable face takes any size, and FreeType gives a strike's bitmaps where one has it.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) {
    return Status::refused(fileName + ": no bitmap strike of " + std::to_string(px) + " pixels (" +
                           (strikes.empty() ? "none" : strikes) + ")");
  }
  return Status();
}

// The codes the face maps, in order: the lowest ones a font can hold, and what is past them.
struct Codes {
  std::vector<uint32_t> kept;  // up to 0xFFFF, at most fontstore::kMaxGlyphs
  size_t past = 0;             // more up to 0xFFFF
  uint32_t firstPast = 0;      // the first of them
  bool aboveFfff = false;      // a code above 0xFFFF
};

Codes scanCodes(FT_Face face) {
  Codes codes;
  FT_UInt index = 0;
  // Codes come in rising order; the walk stops at the first above 0xFFFF, so that a
  // character map of millions of codes costs no more than one of 65,536.
  for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
       code = FT_Get_Next_Char(face, code, &index)) {
    if (code > 0xFFFF) {
      codes.aboveFfff = true;
      break;
    }
    if (codes.kept.size() < static_cast<size_t>(fontstore::kMaxGlyphs)) {
      codes.kept.push_back(static_cast<uint32_t>(code));
    } else if (codes.past++ == 0) {
      codes.firstPast = static_cast<uint32_t>(code);
    }
  }
  return codes;
}

// What is left out of `codes`, one line each; without `fit` a refusal of the first.
Status leftOut(const Codes& codes, const std::string& fileName, bool fit,
               std::vector<std::string>& changes) {
  if (codes.past > 0) {
    const std::string count = std::to_string(codes.kept.size() + codes.past);
    if (!fit) {
      return Status::refused(fileName + ": the face has " + count +
                             " codes up to 0xFFFF; a font holds at most 800")
          .withRemedy(io::Remedy::kFit, "would keep the 800 lowest codes");
    }
    changes.push_back(fileName + ": " + std::to_string(codes.past) + " of the face's " + count +
                      " codes up to 0xFFFF left out, past the 800 lowest (from code " +
                      fontstore::codeText(codes.firstPast) + " on)");
  }
  if (codes.aboveFfff) {
    if (!fit) {
      return Status::refused(fileName +
                             ": the face has codes above 0xFFFF, which a font cannot hold")
          .withRemedy(io::Remedy::kFit, "would leave them out");
    }
    changes.push_back(fileName + ": the face's codes above 0xFFFF left out");
  }
  return Status();
}

std::string glyphName(FT_Face face, FT_UInt index, uint32_t code) {
  char name[64] = {};
  if (FT_HAS_GLYPH_NAMES(face) && FT_Get_Glyph_Name(face, index, name, sizeof name) == 0 && name[0])
    return name;
  char uni[16];
  std::snprintf(uni, sizeof uni, "uni%04X", static_cast<unsigned>(code));
  return uni;
}

// Renders the glyph of `code` into `out` (its name, box, advance and rows) within
// `budget`, which it lessens. Returns why FreeType gives no one-bit bitmap of it, in a
// line naming it, else empty; refuses glyphs that would pass the budget.
Result<std::string> renderGlyph(FT_Face face, uint32_t code, const std::string& fileName,
                                size_t& budget, RasterGlyph& out) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  out.name = glyphName(face, index, code);
  out.line = static_cast<int>(index);
  out.encoding = code;
  const std::string what =
      fileName + ": glyph \"" + out.name + "\" (code " + fontstore::codeText(code) + ")";
  const std::string tooLarge =
      fileName + ": the glyphs would take more memory than a file of its size may";
  FT_GlyphSlot slot = face->glyph;
  if (const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO); e != 0)
    return what + " cannot be loaded: " + errorText(e);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
    // The bitmap to come is about as large as the hinted outline's box: one too large for
    // what is left is refused before FreeType allocates it.
    const auto columns = static_cast<size_t>(pixelsOf(slot->metrics.width) + 2);
    const auto rows = static_cast<size_t>(pixelsOf(slot->metrics.height) + 2);
    if (recordCost(rows, (columns + 7) / 8) > budget) return Status::refused(tooLarge);
    if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO); e != 0)
      return what + " cannot be rendered: " + errorText(e);
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0)
    return what + " is a bitmap of more than one bit a pixel";
  const size_t rowBytes = (bitmap.width + 7) / 8,
               pitch = static_cast<size_t>(std::abs(bitmap.pitch));
  const size_t cost = recordCost(bitmap.rows, rowBytes) + out.name.size();
  if (cost > budget) return Status::refused(tooLarge);
  budget -= cost;
  out.dwidth = pixelsOf(slot->advance.x);
  out.bbxWidth = static_cast<int>(bitmap.width);
  out.bbxHeight = static_cast<int>(bitmap.rows);
  out.bbxX = slot->bitmap_left;
  out.bbxY = slot->bitmap_top - out.bbxHeight;
  out.bits.reserve(bitmap.rows * rowBytes);
  out.rowEnds.reserve(bitmap.rows);
  for (size_t r = 0; r < bitmap.rows; ++r) {
    // A negative pitch stores the rows bottom first.
    const size_t at = (bitmap.pitch < 0 ? bitmap.rows - 1 - r : r) * pitch;
    out.addRow(std::span<const uint8_t>(bitmap.buffer + at, rowBytes));
  }
  return std::string();
}

}  // namespace

bool isSfnt(std::string_view bytes) {
  const std::string_view magic = bytes.substr(0, 4);
  return magic == std::string_view("\0\1\0\0", 4) || magic == "OTTO" || magic == "true" ||
         magic == "ttcf" || magic == "wOFF";
}

Result<SfntFont> parseSfnt(std::string_view bytes, const std::string& fileName,
                           const SfntChoice& choice) {
  FreeType ft(freeTypeBudget(bytes.size()));
  FB_RETURN_IF_ERROR(openFace(ft, bytes, fileName, choice.face), "");
  FT_Face face = ft.face();
  FB_RETURN_IF_ERROR(chooseSize(face, fileName, choice.sizePixels), "");
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
    return Status::refused(fileName + ": the face has no Unicode character map");
  SfntFont out;
  const Codes codes = scanCodes(face);
  FB_RETURN_IF_ERROR(leftOut(codes, fileName, choice.fit, out.changes), "");
  RasterFont& font = out.font;
  font.fontAscent = pixelsOf(face->size->metrics.ascender);
  font.fontDescent = -pixelsOf(face->size->metrics.descender);
  size_t budget = recordBudget(bytes.size());
  font.glyphs.reserve(codes.kept.size());
  for (const uint32_t code : codes.kept) {
    RasterGlyph g;
    auto failure = renderGlyph(face, code, fileName, budget, g);
    if (!failure.ok()) return failure.status();
    if (!failure->empty()) {
      if (!choice.fit)
        return Status::refused(*failure).withRemedy(io::Remedy::kFit, "would leave it out");
      out.changes.push_back(*failure + "; left out");
      continue;
    }
    font.boxWidth = std::max(font.boxWidth, g.dwidth.value_or(0));
    font.glyphs.push_back(std::move(g));
  }
  font.boxHeight = *font.fontAscent + *font.fontDescent;
  font.boxY = -*font.fontDescent;
  return out;
}

}  // namespace fontfile
