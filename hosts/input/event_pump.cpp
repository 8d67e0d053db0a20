#include "hosts/input/event_pump.h"

#include <algorithm>
#include <cstdlib>

#include "pc/program_exit.h"

namespace hosts {

namespace {

// `offset` * i / n rounded to the nearest whole number, halves away from zero.
// Requires n > 0.
int scaled(int offset, int i, int n) {
  const int num = offset * i;
  return (2 * num + (num < 0 ? -n : n)) / (2 * n);
}

void movePointer(EventEffect& effect, const InputEvent& e, const Pointer& before,
                 uint16_t buttons) {
  const DriverPoint p = toDriver(e.picture, e.x, e.y);
  effect.systemCursor = !p.inside;
  effect.buttonsChanged = buttons != before.buttons;
  if (!before.given || effect.buttonsChanged || p.x != before.x || p.y != before.y) {
    effect.pointer = Pointer{true, p.x, p.y, buttons};
  }
  if (before.given && before.buttons != 0) {
    effect.path = strokeSteps(before, p.x, p.y);
    if (!effect.buttonsChanged && !effect.path.empty()) effect.path.pop_back();
  }
}

}  // namespace

std::vector<Pointer> strokeSteps(const Pointer& from, int x, int y) {
  // In picture pixels: driver x is two units a column.
  const int dc = x / 2 - from.x / 2;
  const int dr = y - from.y;
  const int n = std::max(std::abs(dc), std::abs(dr));
  std::vector<Pointer> steps;
  steps.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    steps.push_back(Pointer{true, 2 * (from.x / 2 + scaled(dc, i, n)), from.y + scaled(dr, i, n),
                            from.buttons});
  }
  // The last step is the point itself, odd driver units included.
  if (n > 0) {
    steps.back().x = x;
    steps.back().y = y;
  }
  return steps;
}

EventEffect eventEffect(const InputEvent& event, const Pointer& pointer) {
  using Kind = InputEvent::Kind;
  EventEffect effect;
  switch (event.kind) {
    case Kind::kClose:
      effect.endProgram = true;
      break;
    case Kind::kPointerLeft:
      effect.systemCursor = true;
      break;
    case Kind::kRedraw:
      effect.redraw = true;
      break;
    case Kind::kKeyDown:
      effect.key = mapKey(event.key);
      break;
    case Kind::kText:
      if (!event.ctrl || event.alt) effect.text = textBytes(event.text);
      break;
    case Kind::kPointerMoved:
      movePointer(effect, event, pointer, pointer.buttons);
      break;
    case Kind::kButtonDown:
      movePointer(effect, event, pointer, static_cast<uint16_t>(pointer.buttons | event.button));
      break;
    case Kind::kButtonUp:
      movePointer(effect, event, pointer, static_cast<uint16_t>(pointer.buttons & ~event.button));
      break;
    case Kind::kPointerState:
      movePointer(effect, event, pointer, event.buttons);
      break;
    case Kind::kOther:
      break;
  }
  return effect;
}

bool EventPump::take(EventSource& source, int waitMs) {
  // The rest of a stroke comes before any later event, a key included: a key that
  // changes the glyph must not see the stroke's last cells painted on the next one.
  if (!pending_.empty()) {
    giveNext();
    return true;
  }
  bool reached = false;
  for (std::optional<InputEvent> e = source.nextEvent(waitMs); e; e = source.nextEvent(0)) {
    const EventEffect effect = eventEffect(*e, pointer_);
    if (effect.endProgram) throw pc::ProgramExit{0};
    source.apply(effect);
    reached = deliver(effect) || reached;
    if (effect.buttonsChanged || !pending_.empty() || (effect.pointer && pointer_.buttons != 0)) {
      break;
    }
  }
  return reached;
}

void EventPump::giveNext() {
  pointer_ = pending_.front();
  pending_.pop_front();
  mouse_.setState(pointer_.x, pointer_.y, pointer_.buttons);
}

bool EventPump::deliver(const EventEffect& effect) {
  bool reached = !effect.text.empty();
  for (uint8_t b : effect.text) keyboard_.pushByte(b);
  switch (effect.key.kind) {
    case KeyAction::Kind::kByte:
      keyboard_.pushByte(effect.key.code);
      reached = true;
      break;
    case KeyAction::Kind::kExtended:
      keyboard_.pushExtended(effect.key.code);
      reached = true;
      break;
    case KeyAction::Kind::kBreak:
      keyboard_.pressBreak();
      reached = true;
      break;
    default:
      break;  // nothing, or one of the host's own keys
  }
  if (effect.pointer) {
    pending_.assign(effect.path.begin(), effect.path.end());
    pending_.push_back(*effect.pointer);
    giveNext();
    reached = true;
  }
  return reached;
}

}  // namespace hosts
