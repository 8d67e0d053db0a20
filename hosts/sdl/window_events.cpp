/*
 * Turns each window event into input for the program in two steps. eventEffect works out what an
 * event means from the event and the last pointer alone, changing nothing. EventPump::take then
 * carries it out, on the window first and through deliver on the keyboard and mouse driver.
 * deliver stores each pointer handed over in pointer_, against which the next event is compared.
 */
#include "hosts/sdl/window_events.h"

#include "pc/program_exit.h"

namespace hosts {

namespace {

void movePointer(EventEffect& effect, const WindowEvent& e, const Pointer& before,
                 uint16_t buttons) {
  const DriverPoint p = toDriver(e.picture, e.x, e.y);
  effect.systemCursor = !p.inside;
  effect.buttonsChanged = buttons != before.buttons;
  // The first position counts even at (0, 0); later moves that stay on one driver position are
  // dropped and do not count as input.
  if (!before.given || effect.buttonsChanged || p.x != before.x || p.y != before.y) {
    effect.pointer = Pointer{true, p.x, p.y, buttons};
  }
}

}  // namespace

EventEffect eventEffect(const WindowEvent& event, const Pointer& pointer) {
  using Kind = WindowEvent::Kind;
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
    case Kind::kOther:
      break;
  }
  return effect;
}

bool EventPump::take(EventWindow& window, int waitMs) {
  bool reached = false;
  for (std::optional<WindowEvent> e = window.nextEvent(waitMs); e; e = window.nextEvent(0)) {
    const EventEffect effect = eventEffect(*e, pointer_);
    if (effect.endProgram) throw pc::ProgramExit{0};
    window.apply(effect);
    // deliver stands first: once reached is true, || would skip it and lose the event.
    reached = deliver(effect) || reached;
    // A press and its release taken in one call would leave only the release in mouse_, and the
    // click would be lost.
    if (effect.buttonsChanged) break;
  }
  return reached;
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
      break;  // nothing, or one of the window's own keys
  }
  if (effect.pointer) {
    pointer_ = *effect.pointer;
    mouse_.setState(pointer_.x, pointer_.y, pointer_.buttons);
    reached = true;
  }
  return reached;
}

}  // namespace hosts
