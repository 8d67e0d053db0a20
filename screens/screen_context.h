// What the interactive screens work on: the machine, the frame buffer, the captured
// character set, the font store and the shared last key byte. The shell owns all of
// them for the whole run and hands them to each screen it starts.
#pragma once

#include <cstdint>

#include "display/frame.h"
#include "display/text.h"
#include "fontstore/font_store.h"
#include "pc/machine.h"

namespace screens {

struct ScreenContext {
  pc::Machine& pc;
  display::FrameBuffer& frame;
  const display::SystemFont& systemFont;
  fontstore::FontTable& fontTable;
  // The last key byte read by any screen; the main menu ends when it holds 27 after a
  // screen returns.
  uint8_t& lastKey;
};

}  // namespace screens
