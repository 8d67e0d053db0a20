// The studio's undo history: each step the fonts it changed, as they were before and
// after it, and its name for the history list ("Stroke on 0x0041"). Undo and redo move
// a position along the steps; a step recorded after an undo drops the steps ahead of it.
// The oldest steps go once the history holds more steps or bytes than its limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fontstore/font_store.h"

namespace studio {

struct FontChange {
  uint8_t font = 0;
  fontstore::Font before, after;
};

struct Step {
  std::string name;
  std::vector<FontChange> changes;  // one per font the step changed
};

struct HistoryLimits {
  size_t maxSteps = 10000;
  // A one-font step keeps two fonts of 800 records (51,200 bytes): some 1,300 of them.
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
