#include "tools/play_command.h"

#include <optional>
#include <string>
#include <string_view>

#include "hosts/script/script.h"
#include "hosts/script/script_host.h"
#include "io/input_file.h"
#include "io/printable.h"

namespace tools {

namespace {

// The program's console ends its lines as DOS does ("\r\n"); the tool's standard error
// ends them with "\n" alone. A "\r" that ends one piece of text waits for the next. Each
// piece goes out in one write, so that a message is one write however long it is.
class UnixLineEnds {
 public:
  explicit UnixLineEnds(std::ostream& to) : to_(to) {}
  ~UnixLineEnds() {
    if (pendingReturn_) to_ << '\r' << std::flush;
  }
  UnixLineEnds(const UnixLineEnds&) = delete;
  UnixLineEnds& operator=(const UnixLineEnds&) = delete;

  void write(std::string_view s) {
    std::string text;
    text.reserve(s.size() + 1);
    for (char c : s) {
      if (pendingReturn_ && c != '\n') text.push_back('\r');
      pendingReturn_ = c == '\r';
      if (!pendingReturn_) text.push_back(c);
    }
    to_.write(text.data(), static_cast<std::streamsize>(text.size()));
    to_.flush();
  }

 private:
  std::ostream& to_;
  bool pendingReturn_ = false;
};

}  // namespace

int runPlay(CommandContext& context, const PlayOptions& options) {
  // The script may be a pipe, but not a device that never ends or a directory; it is
  // named as the target would be, with status 2.
  auto in = io::openInputStream(options.script);
  if (!in.ok()) return usage(context, failureText(in.status()));
  // The script is read as it is played: each line when its event is due, so that an
  // endless pipe can drive the program and a long script is never held whole. A bad
  // line ends the run when it is reached.
  hosts::ScriptReader reader(**in);
  auto source = [&]() -> io::Result<std::optional<hosts::ScriptEvent>> {
    auto e = reader.next();
    if (!e.ok()) {
      return io::Status::refused(std::string(kProgram) + ": " + options.script + ": " +
                                 io::printable(e.status().text()));
    }
    return e;
  };
  UnixLineEnds err(context.err);
  hosts::ScriptHost host(
      context.files, source, [&context](std::string_view s) { context.out << s << std::flush; },
      [&err](std::string_view s) { err.write(s); });
  host.setScriptFile(options.script);
  return host.run({"fontblock", options.target});
}

}  // namespace tools
