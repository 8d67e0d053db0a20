// fontblock-tool: the editor's companion command line. It reads a target file the way
// the editor does and writes exactly the files the editor would write. Each subcommand
// is declared and run by its own tools/*_command.h.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <new>

#include "io/files.h"
#include "io/signals.h"
#include "io/status.h"
#include "tools/command.h"
#include "tools/diff_command.h"
#include "tools/dump_command.h"
#include "tools/export_command.h"
#include "tools/glyph_command.h"
#include "tools/import_command.h"
#include "tools/info_command.h"
#include "tools/play_command.h"
#include "tools/rebuild_command.h"
#include "tools/render_command.h"
#include "tools/sample_command.h"

namespace {

int runCommands(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP end every command as Ctrl+Break ends the editor: status
  // 255, with no temporary file of a rebuild or dump left behind.
  io::endOnInterruptSignals();
  io::PosixFileSystem files;
  tools::CommandContext context{files, std::cout, std::cerr};
  CLI::App app{"fontblock-tool: inspect and convert the font block of a target file"};
  app.require_subcommand(1);
  tools::addInfoCommand(app, context);
  tools::addRebuildCommand(app, context);
  tools::addDumpCommand(app, context);
  tools::addSampleCommand(app, context);
  tools::addPlayCommand(app, context);
  tools::addExportCommand(app, context);
  tools::addImportCommand(app, context);
  tools::addGlyphCommand(app, context);
  tools::addDiffCommand(app, context);
  tools::addRenderCommand(app, context);
  // The chosen subcommand runs in its callback, once every option has been checked.
  return tools::runTool(app, context, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runCommands(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "fontblock-tool: Out of memory (error " << io::kOutOfMemory << ")\n";
    return io::kOutOfMemory;
  } catch (const std::exception& e) {
    // Whatever a command did not handle ends it with one line instead of an abort.
    std::cerr << "fontblock-tool: " << e.what() << "\n";
    return 1;
  }
}
