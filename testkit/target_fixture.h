// The tests' own writer of target files: a font block described by its runs, placed
// in a file with bytes in front, a header chain, a 0xFF run and a tail. It is written
// independently of the codec, so that the codec is tested against the format, not
// against itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/font_store.h"

namespace testkit {

struct FixtureRun {
  uint16_t firstCode;
  int count;  // codes in the run, counted in 16 bits from firstCode
  uint8_t width;
  uint8_t heightCode = 169;
  // Start row in the section; by default the run goes after what the section holds.
  std::optional<uint32_t> startRow = std::nullopt;
};

struct FixtureFont {
  std::string name;  // up to 16 bytes; the rest of fontName is 0
  std::vector<FixtureRun> runs;
};

// The pixel pattern of glyph `code` (deterministic, different per code and row).
bool fixturePixel(uint16_t code, int row, int column);

struct TargetFixture {
  size_t prefix = 100;  // bytes in front of the block
  std::array<FixtureFont, 4> fonts;
  std::array<uint8_t, 32> trailer{};
  // Headers behind the block: header k lies gaps[k] bytes after the previous one's end
  // (the first after the block's end). Without any, the header at 592 is the last and
  // ffRun is not used: the tail scan stops in the block's head.
  std::vector<size_t> headerGaps = {40};
  size_t ffRun = 400;       // 0xFF bytes after the last header's byte 31
  size_t tailLength = 100;  // bytes from the first non-0xFF byte on
  std::array<uint8_t, 16> footer{};

  // A fixture with four small fonts of several runs each.
  static TargetFixture typical();

  std::vector<uint8_t> build() const;
  // The store the fixture's block decodes to (names padded to 16 with spaces).
  fontstore::FontTable expectedFonts() const;

  // Positions in the built file.
  size_t blockStart() const { return prefix; }
  size_t blockLength() const;
  size_t chainEnd() const;
  size_t tailStart() const;  // rounded as the codec rounds
};

// Helpers for flipping parts of a built file.
void putBe16(std::vector<uint8_t>& file, size_t at, uint16_t v);
void putBe24(std::vector<uint8_t>& file, size_t at, uint32_t v);
uint32_t getBe32(const std::vector<uint8_t>& file, size_t at);

}  // namespace testkit
