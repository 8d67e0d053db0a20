#include "studio/history.h"

#include <utility>

namespace studio {

size_t History::stepBytes(const Step& step) {
  size_t bytes = sizeof(Step) + step.name.size();
  for (const FontChange& c : step.changes) {
    bytes += sizeof(FontChange) +
             (c.before.glyphs.size() + c.after.glyphs.size()) * sizeof(fontstore::Glyph);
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

void History::assign(std::deque<Step> steps, size_t position) {
  steps_ = std::move(steps);
  position_ = position;
  bytes_ = 0;
  for (const Step& s : steps_) bytes_ += stepBytes(s);
}

}  // namespace studio
