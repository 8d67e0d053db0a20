// What the studio's tests share: a document opened on the testkit's typical target, and
// the comparison of two fonts record for record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "studio/document.h"
#include "testkit/target_fixture.h"

namespace studio {

inline Document typicalDocument(HistoryLimits limits = {}) {
  auto doc = Document::open("GAME.DAT", testkit::TargetFixture::typical().build(), limits);
  EXPECT_TRUE(doc.ok()) << doc.status().report();
  return std::move(*doc);
}

// Names, glyph counts and all 800 records alike, bits outside the glyphs included.
inline bool sameRecords(const fontstore::Font& a, const fontstore::Font& b) {
  return a.name.str() == b.name.str() && a.glyphCount == b.glyphCount &&
         a.glyphs.size() == b.glyphs.size() &&
         std::memcmp(a.glyphs.data(), b.glyphs.data(),
                     a.glyphs.size() * sizeof(fontstore::Glyph)) == 0;
}

inline bool sameStore(const fontstore::FontTable& a, const fontstore::FontTable& b) {
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    if (!sameRecords(a[f], b[f])) return false;
  }
  return true;
}

}  // namespace studio
