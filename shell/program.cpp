#include "shell/program.h"

#include <array>
#include <memory>
#include <new>
#include <string_view>

#include "codec/load.h"
#include "codec/locate.h"
#include "codec/rebuild.h"
#include "display/colours.h"
#include "display/frame.h"
#include "display/mouse.h"
#include "display/text.h"
#include "dumpfile/dump_file.h"
#include "fontstore/font_store.h"
#include "io/derived_name.h"
#include "io/input_file.h"
#include "pc/program_exit.h"
#include "pc/scan_codes.h"
#include "screens/screens.h"
#include "storefile/open_store.h"

namespace shell {

namespace {

using io::Status;
using pc::ProgramExit;

// The menu's lines; the spaces in front of the first five are part of the text.
constexpr std::array<std::string_view, 6> kMenuLabels = {
    " F1 - Help",
    " F2 - Save .PPM",
    " F3 - Load .PPM",
    " F4 - Edit fonts/chars",
    " F5 - View fonts/chars",
    "ESC - Quit",
};

// Menu key bytes: the second byte of a function key, or the character with that code.
enum MenuKey : uint8_t {
  kHelp = pc::functionKeyScan(1),                               // F1, ';'
  kRebuild = pc::functionKeyScan(2),                            // F2, '<'
  kReload = pc::functionKeyScan(3),                             // F3, '='
  kEditor = pc::functionKeyScan(4),                             // F4, '>'
  kPreview = pc::functionKeyScan(5),                            // F5, '?'
  kSaveDump = pc::functionKeyScan(2, pc::KeyModifier::kShift),  // Shift+F2, 'U'
  kLoadDump = pc::functionKeyScan(3, pc::KeyModifier::kShift),  // Shift+F3, 'V'
};

// The program's globals: they live from start-up to the end of the run.
struct Program {
  pc::Machine& pc;
  fontstore::FontTable fontTable;
  fontstore::RunTableTrailer runTableTrailer{};
  display::SystemFont systemFont{};
  std::unique_ptr<display::FrameBuffer> frameBuffer;
  codec::BlockPositions positions;
  std::string targetName;
  uint8_t lastKey = 0;
};

std::string cut(std::string s, size_t max = kMaxTargetName) {
  if (s.size() > max) s.resize(max);
  return s;
}

// Ends the program after a failed file operation at start-up: the one-line report on
// standard output, the code as exit status, the display left as it is.
[[noreturn]] void fileFailure(Program& p, const Status& s) {
  p.pc.standardOutput(s.report() + "\n");
  throw ProgramExit{s.code()};
}

// Text mode, the message on the cleared console screen, exit status 1.
[[noreturn]] void fatalMessage(Program& p, const std::string& message) {
  display::setTextMode(p.pc);
  p.pc.console.write(cut(message) + "\r\n");
  throw ProgramExit{kExitFatalMessage};
}

void clearTextScreen(pc::Machine& pc) {
  for (uint16_t cell = 0; cell < pc::kTextColumns * pc::kTextRows; ++cell) {
    pc.video.writeByte(pc::kTextSegment, static_cast<uint16_t>(2 * cell), ' ');
    pc.video.writeByte(pc::kTextSegment, static_cast<uint16_t>(2 * cell + 1), 0x07);
  }
  pc.video.setCursor({0, 0});
}

bool isTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

void setColour(pc::Machine& pc, uint8_t index, const pc::PaletteEntry& dac) {
  display::setPaletteEntry(pc, index, dac[0], dac[1], dac[2]);
}

// Something the user can act on: its text on an otherwise empty screen, wrapped at
// spaces, each "\n" starting a new line, and "Press any key"; one key (both bytes of an
// extended key) returns to the menu.
void showNotice(Program& p, const std::string& message) {
  display::FrameBuffer& frame = *p.frameBuffer;
  display::clearFrame(frame);
  constexpr size_t kColumns = display::kFrameWidth / display::kCharWidth;
  uint16_t y = 20;
  std::string_view text = message;
  while (!text.empty() && y < 150) {
    const size_t lineEnd = text.find('\n');
    std::string_view rest = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    while (!rest.empty() && y < 150) {
      size_t n = rest.size() <= kColumns ? rest.size() : rest.rfind(' ', kColumns);
      if (n == std::string_view::npos || n == 0) n = kColumns;
      display::drawText(frame, p.systemFont, 0, y, rest.substr(0, n), display::kText);
      rest.remove_prefix(n);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      y = static_cast<uint16_t>(y + display::kCharHeight);
    }
  }
  display::drawText(frame, p.systemFont, 0, 180, "Press any key", display::kText);
  display::copyFrame(p.pc, frame);
  if (p.pc.keyboard.read() == 0) p.pc.keyboard.read();
}

// A failed menu action is shown and the menu goes on: a refusal with its message, a
// file failure with the report that would end the program at start-up and the code in
// words. The actions leave the store and the files as they were when they fail, so the
// user can mend the cause (free space, a name) and try again.
void handle(Program& p, const Status& s) {
  if (s.ok()) return;
  if (s.isRefused()) {
    showNotice(p, s.text());
    return;
  }
  showNotice(p, s.report() + "\n" + io::errorWords(s.code()));
}

void startUp(Program& p, const std::vector<std::string>& args) {
  pc::Machine& pc = p.pc;
  if (!isTextMode(pc.video.mode())) display::setTextMode(pc);
  clearTextScreen(pc);
  (void)fontstore::heightTable();
  p.frameBuffer = std::make_unique<display::FrameBuffer>();
  if (args.size() < 2) fatalMessage(p, "Parameter is missing");
  p.targetName = cut(args[1]);

  auto opened = io::openInput(pc.files, p.targetName);
  if (!opened.ok()) fatalMessage(p, opened.status().text());
  auto located =
      codec::locateFontBlock(std::move(*opened), p.targetName, *p.frameBuffer, p.runTableTrailer);
  if (!located.ok()) {
    if (located.status().isRefused()) fatalMessage(p, located.status().text());
    fileFailure(p, located.status());
  }
  p.positions = *located;

  // The character generator is only there while text mode is on.
  display::captureSystemFont(pc, p.systemFont);
  fontstore::allocateGlyphArrays(p.fontTable);
  Status loaded = codec::loadFonts(pc.files, p.targetName, p.positions.blockStart, p.fontTable,
                                   p.runTableTrailer);
  if (loaded.isRefused()) fatalMessage(p, loaded.text());
  if (!loaded.ok()) fileFailure(p, loaded);

  display::setGraphicsMode(pc);
  display::mouseReset(pc);
  // The text colour keeps the value the mode switch gave it.
  setColour(pc, display::kBackground, display::kBackgroundDac);
  setColour(pc, display::kInk, display::kInkDac);
}

void runAction(Program& p, uint8_t key) {
  screens::ScreenContext ctx{p.pc, *p.frameBuffer, p.systemFont, p.fontTable, p.lastKey};
  switch (key) {
    case kRebuild: {
      handle(p,
             codec::writeRebuiltFile(p.pc.files, p.targetName, io::derivedName(p.targetName, "new"),
                                     p.positions, p.fontTable, p.runTableTrailer, *p.frameBuffer));
      break;
    }
    case kReload:
      handle(p, codec::loadFonts(p.pc.files, p.targetName, p.positions.blockStart, p.fontTable,
                                 p.runTableTrailer));
      break;
    case kEditor:
      screens::glyphEditor(ctx);
      break;
    case kPreview:
      screens::textPreview(ctx);
      break;
    case kSaveDump:
      handle(p, dumpfile::saveDump(p.pc.files, p.targetName, io::derivedName(p.targetName, "ppm"),
                                   p.fontTable, p.runTableTrailer));
      break;
    case kLoadDump:
      handle(p, dumpfile::loadDump(p.pc.files, io::derivedName(p.targetName, "ppm"), p.fontTable,
                                   p.runTableTrailer));
      break;
    default:  // F1 and every other byte: the menu is drawn again
      break;
  }
}

void mainMenu(Program& p) {
  display::FrameBuffer& frame = *p.frameBuffer;
  do {
    display::clearFrame(frame);
    for (size_t i = 0; i < kMenuLabels.size(); ++i) {
      display::drawText(frame, p.systemFont, 20, static_cast<uint16_t>(20 + 32 * i), kMenuLabels[i],
                        display::kText);
    }
    // The cursor is hidden whenever the menu is on screen, so no bracket is needed.
    display::copyFrame(p.pc, frame);
    p.lastKey = p.pc.keyboard.read();
    runAction(p, p.lastKey);
  } while (p.lastKey != pc::kEscape);
}

}  // namespace

int runProgram(pc::Machine& pc, const std::vector<std::string>& args) {
  Program p{pc, {}, {}, {}, nullptr, {}, {}, 0};
  try {
    startUp(p, args);
    mainMenu(p);
    display::setTextMode(pc);
    p.frameBuffer.reset();
    return 0;
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::bad_alloc&) {
    pc.standardOutput(io::outOfMemoryText() + "\n");
    return io::kOutOfMemory;
  }
}

}  // namespace shell
