/*
 * Draws console text into the card's text window and reads the screen back as plain lines. write
 * logs and mirrors the text first, then moves a local copy of the video cursor, which lineFeed and
 * scrollUp keep on the screen, and stores it back once after the last character.
 */
#include "pc/console.h"

namespace pc {
namespace {

// A cell is two bytes, character then attribute: row 1, column 0 is at 160, its attribute at 161.
uint16_t cellOffset(int row, int column) {
  return static_cast<uint16_t>(2 * (row * kTextColumns + column));
}

}  // namespace

void Console::write(std::string_view text) {
  transcript_.append(text);
  if (mirror_) mirror_(text);
  if (video_.mode() != kTextMode) return;

  TextCursor cursor = video_.cursor();
  for (char ch : text) {
    switch (ch) {
      case '\r':
        cursor.column = 0;
        break;
      case '\n':
        lineFeed(cursor);
        break;
      case '\b':
        if (cursor.column > 0) --cursor.column;
        break;
      case '\a':
        break;
      default:
        video_.writeByte(kTextSegment, cellOffset(cursor.row, cursor.column),
                         static_cast<uint8_t>(ch));
        if (++cursor.column == kTextColumns) {
          cursor.column = 0;
          lineFeed(cursor);
        }
        break;
    }
  }
  video_.setCursor(cursor);
}

void Console::lineFeed(TextCursor& cursor) {
  if (cursor.row + 1 < kTextRows) {
    ++cursor.row;
  } else {
    scrollUp();
  }
}

void Console::scrollUp() {
  const uint16_t rowBytes = 2 * kTextColumns;
  const uint16_t end = 2 * kTextColumns * kTextRows;
  // Going upwards reads each byte before the copy overwrites it, since the target lies one row
  // before the source.
  for (uint16_t a = rowBytes; a < end; ++a) {
    video_.writeByte(kTextSegment, static_cast<uint16_t>(a - rowBytes),
                     video_.readByte(kTextSegment, a));
  }
  for (uint16_t a = end - rowBytes; a < end; ++a) {
    video_.writeByte(kTextSegment, a, (a & 1) ? 0x07 : 0x20);
  }
}

std::string Console::screenText() const {
  const TextScreen cells = video_.textScreen();
  std::string out;
  size_t keep = 0;  // length of `out` up to the last non-empty row
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kTextColumns; ++column) {
      line.push_back(
          static_cast<char>(cells[static_cast<size_t>(row * kTextColumns + column)].character));
    }
    // For a row of spaces the search gives npos, and npos + 1 is 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
    if (!line.empty()) keep = out.size();
  }
  out.resize(keep);
  return out;
}

}  // namespace pc
