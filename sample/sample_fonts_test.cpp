#include "sample/sample_fonts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "charset/builtin_charset.h"
#include "testkit/test_fonts.h"

namespace {

using fontstore::Font;
using fontstore::Glyph;

const sample::SampleFonts& sample() {
  static const sample::SampleFonts s = sample::makeSampleFonts();
  return s;
}

int pixelCount(const Glyph& g) {
  int n = 0;
  for (uint16_t row : g.rows) n += std::popcount(row);
  return n;
}

// Rows of ink, top and bottom; {-1, -1} for a glyph without ink.
std::pair<int, int> inkRows(const Glyph& g) {
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < fontstore::kGlyphRows; ++y) {
    if (g.rows[static_cast<size_t>(y)] != 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  return {top, bottom};
}

bool sameBitmap(const Glyph& a, const Glyph& b) {
  return a.width == b.width && std::memcmp(a.rows, b.rows, sizeof a.rows) == 0;
}

TEST(SampleFonts, NamesAreSixteenPrintableCharactersAndDistinct) {
  std::set<std::string> names;
  for (const Font& font : sample().fonts) {
    EXPECT_EQ(font.name.length, fontstore::kNameLength);
    std::string name = font.name.str();
    for (char c : name) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << name;
    EXPECT_NE(name.find_first_not_of(' '), std::string::npos);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(fontstore::kFontCount));
}

TEST(SampleFonts, ArraysAreAllocatedAndUnusedRecordsZero) {
  const Glyph zero{};
  for (const Font& font : sample().fonts) {
    ASSERT_EQ(font.glyphs.size(), static_cast<size_t>(fontstore::kMaxGlyphs));
    ASSERT_GT(font.glyphCount, 0);
    for (size_t i = font.glyphCount; i < font.glyphs.size(); ++i) {
      EXPECT_EQ(std::memcmp(&font.glyphs[i], &zero, sizeof zero), 0) << font.name.str() << " " << i;
    }
  }
}

TEST(SampleFonts, WidthsCoverEverySectionAndHeightsEveryHeightCode) {
  std::set<int> widths;
  std::set<int> heights;
  for (const Font& font : sample().fonts) {
    for (int i = 0; i < font.glyphCount; ++i) {
      const Glyph& g = font.glyphs[static_cast<size_t>(i)];
      EXPECT_GE(g.width, 2) << font.name.str() << " code " << g.code;
      EXPECT_LE(g.width, 13) << font.name.str() << " code " << g.code;
      widths.insert(g.width);
      heights.insert(fontstore::glyphHeight(g));
    }
  }
  for (int w = 2; w <= 13; ++w) EXPECT_TRUE(widths.count(w)) << "no glyph of width " << w;
  EXPECT_EQ(heights, (std::set<int>{6, 8, 13}));
}

TEST(SampleFonts, NoBitsBeyondWidthOrHeight) {
  for (const Font& font : sample().fonts) {
    for (int i = 0; i < font.glyphCount; ++i) {
      const Glyph& g = font.glyphs[static_cast<size_t>(i)];
      const int height = fontstore::glyphHeight(g);
      for (int y = 0; y < fontstore::kGlyphRows; ++y) {
        const auto allowed = static_cast<uint16_t>(y < height ? (1u << g.width) - 1 : 0u);
        EXPECT_EQ(g.rows[static_cast<size_t>(y)] & ~allowed, 0)
            << font.name.str() << " code " << g.code << " row " << y;
      }
    }
  }
}

TEST(SampleFonts, CodesAscendInSeveralRuns) {
  for (const Font& font : sample().fonts) {
    int runs = 1;
    for (int i = 1; i < font.glyphCount; ++i) {
      uint16_t previous = font.glyphs[static_cast<size_t>(i - 1)].code;
      uint16_t code = font.glyphs[static_cast<size_t>(i)].code;
      EXPECT_LT(previous, code) << font.name.str();
      if (code != previous + 1) ++runs;
    }
    EXPECT_GT(runs, 1) << font.name.str();
  }
}

TEST(SampleFonts, LettersAndDigitsAreInkedAndTellApart) {
  for (const Font& font : sample().fonts) {
    ASSERT_NE(fontstore::findGlyph(font, 'A'), nullptr) << font.name.str();
    std::vector<const Glyph*> seen;
    for (int i = 0; i < font.glyphCount; ++i) {
      const Glyph& g = font.glyphs[static_cast<size_t>(i)];
      bool alnum = (g.code >= '0' && g.code <= '9') || (g.code >= 'A' && g.code <= 'Z') ||
                   (g.code >= 'a' && g.code <= 'z');
      if (!alnum) continue;
      EXPECT_GT(pixelCount(g), 0) << font.name.str() << " code " << g.code;
      for (const Glyph* other : seen) {
        EXPECT_FALSE(sameBitmap(g, *other))
            << font.name.str() << ": " << char(g.code) << " looks like " << char(other->code);
      }
      seen.push_back(&g);
    }
  }
}

TEST(SampleFonts, CapitalsStandOnOneBaselineAndReachTheCapLine) {
  for (const Font& font : sample().fonts) {
    const auto [capTop, baseline] = inkRows(*fontstore::findGlyph(font, 'H'));
    EXPECT_EQ(capTop, 0) << font.name.str();
    for (uint16_t code = 'A'; code <= 'Z'; ++code) {
      if (code == 'Q') continue;  // its tail hangs below the baseline
      const auto [top, bottom] = inkRows(*fontstore::findGlyph(font, code));
      EXPECT_EQ(top, capTop) << font.name.str() << " " << char(code);
      EXPECT_EQ(bottom, baseline) << font.name.str() << " " << char(code);
    }
  }
}

TEST(SampleFonts, BitZeroIsTheLeftmostColumn) {
  // The stem of L is on its left: in bit 0 of every inked row, alone on the top row.
  for (const Font& font : sample().fonts) {
    const Glyph& l = *fontstore::findGlyph(font, 'L');
    const auto [top, bottom] = inkRows(l);
    EXPECT_EQ(l.rows[static_cast<size_t>(top)], 1) << font.name.str();
    for (int y = top; y <= bottom; ++y) {
      EXPECT_EQ(l.rows[static_cast<size_t>(y)] & 1, 1) << font.name.str() << " row " << y;
    }
  }
}

TEST(SampleFonts, FullHeightFaceKeepsEveryPixelOfTheCharacterSet) {
  const Font& text = sample().fonts[0];
  for (uint16_t code = 0x21; code <= 0x7E; ++code) {
    const Glyph* g = fontstore::findGlyph(text, code);
    ASSERT_NE(g, nullptr) << code;
    int source = 0;
    for (int r = 0; r < charset::kCharsetRows; ++r) {
      source += std::popcount(charset::builtinCharset()[static_cast<size_t>(16 * code + r)]);
    }
    EXPECT_EQ(pixelCount(*g), source) << char(code);
  }
}

TEST(SampleFonts, WideFaceIsWiderThanTheTextFace) {
  const Font& text = sample().fonts[0];
  const Font& wide = sample().fonts[3];
  for (uint16_t code : std::initializer_list<uint16_t>{'A', 'M', 'e', 'w', '2'}) {
    const Glyph* t = fontstore::findGlyph(text, code);
    const Glyph* w = fontstore::findGlyph(wide, code);
    ASSERT_TRUE(t != nullptr && w != nullptr) << char(code);
    EXPECT_GT(w->width, t->width) << char(code);
    EXPECT_EQ(inkRows(*w), inkRows(*t)) << char(code);
  }
}

TEST(SampleFonts, TrailerHoldsItsOffsets) {
  for (size_t i = 0; i < sample().trailer.size(); ++i) EXPECT_EQ(sample().trailer[i], i);
}

}  // namespace
