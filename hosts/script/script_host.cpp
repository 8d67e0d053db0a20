#include "hosts/script/script_host.h"

#include <vector>

#include "charset/builtin_charset.h"
#include "hosts/picture/display_image.h"
#include "image/png_file.h"
#include "io/output_guard.h"
#include "shell/program.h"

namespace hosts {

namespace {

// Polls that make up one full pass of a polling loop after an event arrived: the pass
// in which it arrived may have been half over.
constexpr int kPollsPerFullPass = 2;

std::string describe(const ScriptEvent& e) { return "line " + std::to_string(e.line); }

}  // namespace

ScriptHost::ScriptHost(io::FileSystem& files, std::vector<ScriptEvent> script, Sink out, Sink err)
    : ScriptHost(
          files,
          [events = std::move(script),
           next = size_t{0}]() mutable -> io::Result<std::optional<ScriptEvent>> {
            if (next >= events.size()) return std::optional<ScriptEvent>();
            return std::optional<ScriptEvent>(events[next++]);
          },
          std::move(out), std::move(err)) {}

ScriptHost::ScriptHost(io::FileSystem& files, EventSource script, Sink out, Sink err)
    : script_(std::move(script)),
      files_(files),
      out_(std::move(out)),
      err_(std::move(err)),
      machine_(files, *this, charset::builtinCharset(), [this](std::string_view s) { out_(s); }) {
  machine_.console.setMirror([this](std::string_view s) { err_(s); });
  // The script's pointer rests at the top left, no button held, until its first mouse line.
  machine_.mouse.setState(0, 0, 0);
}

void ScriptHost::stop(int status, const std::string& message) {
  err_("play: " + message + "\n");
  throw Stop{status};
}

void ScriptHost::snap(const ScriptEvent& e) {
  // A picture written over the target would lose the very file the program edits.
  if (!targetName_.empty() && files_.sameFile(e.file, targetName_)) {
    stop(kExpectationFailed,
         describe(e) + ": the snap " + e.file + " would replace the target file; not written");
  }
  if (!scriptName_.empty()) {
    const io::Status mine =
        io::refuseSameFile(files_, e.file, scriptName_, "The snap", "the script " + scriptName_);
    if (!mine.ok()) stop(kExpectationFailed, describe(e) + ": " + mine.text());
  }
  std::vector<uint32_t> pixels;
  const ImageSize size = composeScreen(machine_.video, machine_.mouse, Cursor::kLeftOut, pixels);
  const std::string why = image::writePng(e.file, size.width, size.height, pixels);
  if (!why.empty()) stop(kExpectationFailed, describe(e) + ": " + why);
  snaps_.push_back(e.file);
}

std::optional<ScriptEvent> ScriptHost::nextEvent() {
  auto e = script_();
  if (!e.ok()) {
    err_(e.status().text() + "\n");
    throw Stop{kScriptUnreadable};
  }
  if (*e) lastLine_ = (*e)->line;
  return std::move(*e);
}

// The program waits: snaps are taken until the next event is delivered.
void ScriptHost::deliverNext() {
  for (;;) {
    const std::optional<ScriptEvent> next = nextEvent();
    if (!next) {
      stop(kScriptRanOut, "the script ended after " + std::to_string(lastLine_) +
                              " lines while the program waits for input");
    }
    const ScriptEvent& e = *next;
    switch (e.kind) {
      case ScriptEvent::Kind::kSnap:
        snap(e);
        continue;
      case ScriptEvent::Kind::kExpectExit:
        stop(kExpectationFailed, describe(e) + ": expected exit status " +
                                     std::to_string(e.status) +
                                     ", but the program is still running");
      case ScriptEvent::Kind::kKeys:
        for (uint8_t b : e.bytes) machine_.keyboard.pushByte(b);
        break;
      case ScriptEvent::Kind::kMouse:
        machine_.mouse.setState(e.x, e.y, e.buttons);
        break;
      case ScriptEvent::Kind::kBreak:
        machine_.keyboard.pressBreak();
        break;
    }
    pollsSinceDelivery_ = 0;
    return;
  }
}

void ScriptHost::waitForInput() { deliverNext(); }

void ScriptHost::poll() {
  if (machine_.keyboard.queued() > 0) return;
  if (++pollsSinceDelivery_ < kPollsPerFullPass) return;
  deliverNext();
}

int ScriptHost::run(const std::vector<std::string>& args) {
  if (args.size() > 1) targetName_ = args[1];
  try {
    programStatus_ = shell::runProgram(machine_, args);
  } catch (const Stop& s) {
    return s.status;
  }
  // The program has ended: what is left may only be snaps and the expected status.
  try {
    while (const std::optional<ScriptEvent> next = nextEvent()) {
      const ScriptEvent& e = *next;
      if (e.kind == ScriptEvent::Kind::kSnap) {
        snap(e);
      } else if (e.kind == ScriptEvent::Kind::kExpectExit) {
        if (e.status != programStatus_) {
          stop(kExpectationFailed, describe(e) + ": expected exit status " +
                                       std::to_string(e.status) + ", the program ended with " +
                                       std::to_string(programStatus_));
        }
      } else {
        stop(kExpectationFailed, "the program ended with status " + std::to_string(programStatus_) +
                                     " before the event of " + describe(e));
      }
    }
  } catch (const Stop& s) {
    return s.status;
  }
  return programStatus_;
}

}  // namespace hosts
