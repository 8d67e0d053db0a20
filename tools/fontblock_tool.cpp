// fontblock-tool: the editor's companion command line. It reads a target file the way
// the editor does and writes exactly the files the editor would write. Each subcommand
// is run by its own tools/*_command.h; tools/command_line.h declares them all.
#include <exception>
#include <iostream>
#include <new>

#include "io/files.h"
#include "io/signals.h"
#include "io/status.h"
#include "pc/program_exit.h"
#include "tools/command_line.h"

namespace {

int runCommands(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP end every command as Ctrl+Break ends the editor: status
  // 255, with no temporary file of a rebuild or dump left behind.
  io::endOnInterruptSignals(pc::kBreakExitStatus);
  io::PosixFileSystem files;
  tools::CommandContext context{files, std::cout, std::cerr};
  return tools::runCommandLine(context, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runCommands(argc, argv);
  } catch (const std::bad_alloc&) {
    return tools::reportOutOfMemory(std::cerr);
  } catch (const std::exception& e) {
    // Whatever a command did not handle ends it with one line instead of an abort.
    tools::toolLine(std::cerr) << e.what() << "\n";
    return 1;
  }
}
