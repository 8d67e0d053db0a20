// The studio's undo history: each step what it changed in each font it changed (the
// glyph records that differ, before and after, and the name and glyph count), and its
// name for the history list ("Stroke on 0x0041"). A stroke keeps one record, not the
// font: a long session's history stays small, in memory and in the browser's storage. Undo and redo
// move a position along the steps; a step recorded after an undo drops the steps ahead of it. The
// oldest steps go once the history holds more steps or bytes than its limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fontstore/font_store.h"

namespace studio {

// What a step did to one font.
struct FontChange {
  // A glyph record that differs, at `index` of the font's array.
  struct Record {
    uint16_t index = 0;
    fontstore::Glyph before{}, after{};
  };
  uint8_t font = 0;
  fontstore::FontName nameBefore, nameAfter;
  uint16_t countBefore = 0, countAfter = 0;  // glyphCount
  uint16_t sizeBefore = 0, sizeAfter = 0;    // records in the array
  std::vector<Record> records;               // in index order

  // The change from `before` to `after` of font `font` (arrays of at most 65,535 records).
  static FontChange between(uint8_t font, const fontstore::Font& before,
                            const fontstore::Font& after);
  // `font` as it was before the change (from as it is after), and after it.
  void undo(fontstore::Font& font) const;
  void redo(fontstore::Font& font) const;
};

struct Step {
  std::string name;
  std::vector<FontChange> changes;  // one per font the step changed
};

struct HistoryLimits {
  size_t maxSteps = 10000;
  // A stroke keeps one record (about 100 bytes); an import of a whole font 800 (52 KB).
  size_t maxBytes = size_t{64} << 20;
};

class History {
 public:
  explicit History(HistoryLimits limits = {}) : limits_(limits) {}

  // Records `step` at the position, dropping the steps after it, then the oldest steps
  // while the limits are exceeded (the newest step always stays).
  void record(Step step);
  // The step to undo (the one before the position) or to redo (the one at it), moving
  // the position past it; null when there is none.
  const Step* undo();
  const Step* redo();

  const std::deque<Step>& steps() const { return steps_; }
  // Steps done: steps()[0 .. position-1] are applied, the rest undone.
  size_t position() const { return position_; }
  std::vector<std::string> names() const;
  size_t bytes() const { return bytes_; }
  const HistoryLimits& limits() const { return limits_; }

  // Puts back a history as serialised. Requires: position <= steps.size().
  void assign(std::deque<Step> steps, size_t position);

 private:
  static size_t stepBytes(const Step& step);
  HistoryLimits limits_;
  std::deque<Step> steps_;
  size_t position_ = 0;
  size_t bytes_ = 0;
};

}  // namespace studio
