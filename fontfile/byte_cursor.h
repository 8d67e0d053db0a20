// A bounded reader for the binary font formats (PCF, FNT, FON): unsigned and signed
// numbers of 1, 2 or 4 bytes, in either byte order, from a window of a file's bytes; and
// the bound on what every font reader's glyph records may take.
// A read that would pass the window's end yields 0 and marks the cursor failed, so a
// reader checks failed() once after a run of reads instead of before each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fontfile {

class ByteCursor {
 public:
  // Reads bytes[begin, end) from `begin`; a window reaching past the bytes is cut to them.
  ByteCursor(std::string_view bytes, size_t begin, size_t end, bool bigEndian = false)
      : bytes_(bytes.substr(0, end < bytes.size() ? end : bytes.size())),
        pos_(begin),
        bigEndian_(bigEndian) {
    if (pos_ > bytes_.size()) fail();
  }

  void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }

  uint8_t u8() { return static_cast<uint8_t>(take(1)); }
  uint16_t u16() { return static_cast<uint16_t>(take(2)); }
  uint32_t u32() { return take(4); }
  int16_t s16() { return static_cast<int16_t>(u16()); }
  int32_t s32() { return static_cast<int32_t>(u32()); }

  // Moves `n` bytes on; past the end it fails.
  void skip(size_t n) {
    if (n > left()) return fail();
    pos_ += n;
  }
  // The next `n` bytes (empty and failed when fewer are left).
  std::string_view bytes(size_t n) {
    if (n > left()) {
      fail();
      return {};
    }
    const std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }

  size_t pos() const { return pos_; }
  size_t left() const { return failed_ ? 0 : bytes_.size() - pos_; }
  bool failed() const { return failed_; }

 private:
  uint32_t take(size_t n) {
    if (n > left()) {
      fail();
      return 0;
    }
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) {
      const auto b = static_cast<uint8_t>(bytes_[pos_ + (bigEndian_ ? i : n - 1 - i)]);
      v = v << 8 | b;
    }
    pos_ += n;
    return v;
  }
  void fail() {
    failed_ = true;
    pos_ = bytes_.size();
  }

  std::string_view bytes_;
  size_t pos_;
  bool bigEndian_;
  bool failed_ = false;
};

// What the glyph records (RasterGlyph) a font reader makes of a file of `fileBytes` may
// take at most: 8 MiB and twice the file, so that a small file cannot ask for gigabytes
// by giving one tall glyph thousands of codes, while xfonts-base's largest font (27,990
// glyphs of 18 x 18 pixels, a PCF file of 3 MB) needs about two thirds of its share.
inline size_t recordBudget(size_t fileBytes) { return (size_t{8} << 20) + 2 * fileBytes; }

// What a glyph record of `rows` rows of `rowBytes` bytes takes: the record with its name
// and allocations, and each row's bytes and its end.
inline size_t recordCost(size_t rows, size_t rowBytes) { return 256 + rows * (rowBytes + 4); }

}  // namespace fontfile
