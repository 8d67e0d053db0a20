// The DOS console's screen output: text written at the BIOS cursor of the text screen,
// as the teletype service writes it. The program's own messages (a start-up error, the
// echo of Ctrl+Break) go here, not to standard output.
//
// Text reaches the screen through the card's CPU-side window at 0xB800, so it lands
// where the current register values send it. In a mode other than 3 the text is not
// drawn (the stand-in has no graphics teletype); it still goes to the mirror and the
// transcript. A host may mirror all console text elsewhere, such as standard error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pc/video.h"

namespace pc {

class Console {
 public:
  explicit Console(Video& video) : video_(video) {}

  // Writes `text` at the cursor: CR returns to column 0, LF moves down a row, BS moves
  // back a column, BEL is ignored, any other byte is put in the cell (its attribute
  // kept) and the cursor advances, wrapping after column 79. Moving below row 24
  // scrolls the screen up a row and blanks the bottom row (spaces, attribute 0x07).
  void write(std::string_view text);

  // Called with every text passed to write, whatever the display mode.
  void setMirror(std::function<void(std::string_view)> mirror) { mirror_ = std::move(mirror); }

  // Everything written so far, for hosts that keep a log.
  const std::string& transcript() const { return transcript_; }

  // The characters of the text screen as displayed: one line per row with its trailing
  // spaces removed, each followed by "\n"; trailing empty rows are left out, so a blank
  // screen gives "".
  std::string screenText() const;

 private:
  void lineFeed(TextCursor& cursor);
  void scrollUp();

  Video& video_;
  std::function<void(std::string_view)> mirror_;
  std::string transcript_;
};

}  // namespace pc
