/*
 * Keeps undo history as the differences between two states of a font, not as whole copies.
 * FontChange::between collects the records that differ, and undo or redo writes one side of them
 * into a font. History holds steps in order with a position: those before it are applied, those
 * from it on can be redone. Its undo and redo only move the position and return the step, whose
 * changes the caller must apply.
 */
#include "studio/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace studio {

FontChange FontChange::between(uint8_t font, const fontstore::Font& before,
                               const fontstore::Font& after) {
  FontChange c;
  c.font = font;
  c.nameBefore = before.name;
  c.nameAfter = after.name;
  c.countBefore = before.glyphCount;
  c.countAfter = after.glyphCount;
  c.sizeBefore = static_cast<uint16_t>(before.glyphs.size());
  c.sizeAfter = static_cast<uint16_t>(after.glyphs.size());
  const size_t size = std::max(before.glyphs.size(), after.glyphs.size());
  for (size_t i = 0; i < size; ++i) {
    // A side without this index stays an empty record. If both are empty nothing is stored, as
    // resize in putSide makes the same record.
    Record r{static_cast<uint16_t>(i), {}, {}};
    if (i < before.glyphs.size()) r.before = before.glyphs[i];
    if (i < after.glyphs.size()) r.after = after.glyphs[i];
    if (std::memcmp(&r.before, &r.after, sizeof r.before) != 0) c.records.push_back(r);
  }
  return c;
}

namespace {

// `f` as one side of `c`: its name, count and size, and each changed record's `side`.
void putSide(const FontChange& c, fontstore::Font& f, bool after) {
  f.name = after ? c.nameAfter : c.nameBefore;
  f.glyphCount = after ? c.countAfter : c.countBefore;
  // Must come before the loop: growing needs room for the added records, and after shrinking those
  // past the end are skipped.
  f.glyphs.resize(after ? c.sizeAfter : c.sizeBefore);
  for (const FontChange::Record& r : c.records) {
    if (r.index < f.glyphs.size()) f.glyphs[r.index] = after ? r.after : r.before;
  }
}

}  // namespace

void FontChange::undo(fontstore::Font& f) const { putSide(*this, f, false); }

void FontChange::redo(fontstore::Font& f) const { putSide(*this, f, true); }

size_t History::stepBytes(const Step& step) {
  size_t bytes = sizeof(Step) + step.name.size();
  for (const FontChange& c : step.changes) {
    bytes += sizeof(FontChange) + c.records.size() * sizeof(FontChange::Record);
  }
  return bytes;
}

void History::record(Step step) {
  while (steps_.size() > position_) {
    bytes_ -= stepBytes(steps_.back());
    steps_.pop_back();
  }
  bytes_ += stepBytes(step);
  steps_.push_back(std::move(step));
  position_ = steps_.size();
  // The newest step stays even if it alone exceeds maxBytes.
  while (steps_.size() > 1 && (steps_.size() > limits_.maxSteps || bytes_ > limits_.maxBytes)) {
    bytes_ -= stepBytes(steps_.front());
    steps_.pop_front();
    --position_;
  }
}

const Step* History::undo() {
  if (position_ == 0) return nullptr;
  return &steps_[--position_];
}

const Step* History::redo() {
  if (position_ == steps_.size()) return nullptr;
  return &steps_[position_++];
}

std::vector<std::string> History::names() const {
  std::vector<std::string> names;
  names.reserve(steps_.size());
  for (const Step& s : steps_) names.push_back(s.name);
  return names;
}

// The position must not exceed the number of steps; restore checks this before calling.
void History::assign(std::deque<Step> steps, size_t position) {
  steps_ = std::move(steps);
  position_ = position;
  bytes_ = 0;
  for (const Step& s : steps_) bytes_ += stepBytes(s);
}

}  // namespace studio
