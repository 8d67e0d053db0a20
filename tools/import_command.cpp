#include "tools/import_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "interchange/bdf_import.h"
#include "interchange/target_session.h"

namespace tools {

namespace {

struct ImportOptions {
  std::string target;
  int font = 0;
  std::string bdfFile;
  std::string out;  // the rebuilt file's name; TARGET's *.new when empty
  bool fit = false;
};

int runImport(CommandContext& context, const ImportOptions& options) {
  auto loaded = interchange::openTarget(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  std::ifstream in(options.bdfFile, std::ios::binary);
  if (!in) {
    context.err << "fontblock-tool: cannot read " << options.bdfFile << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto changes = interchange::importBdfFont(text.str(), options.bdfFile, options.fit,
                                            loaded->fonts[static_cast<size_t>(options.font)]);
  if (!changes.ok()) return reportFailure(context, changes.status());
  for (const std::string& change : *changes) context.out << "fit: " << change << "\n";
  return writeRebuilt(context, options.target, *loaded, options.out, options.bdfFile);
}

}  // namespace

void addImportCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<ImportOptions>();
  auto* import = app.add_subcommand(
      "import", "Replace one font's glyphs by a BDF file's and write the rebuilt file");
  import->add_option("TARGET", options->target, "target file")->required();
  import->add_option("--font", options->font, "the font to replace (0..3)")
      ->required()
      ->check(CLI::Range(0, 3));
  import->add_option("FILE", options->bdfFile, "BDF file")->required();
  import->add_option("--out", options->out,
                     "write the rebuilt file here instead of TARGET's *.new");
  import->add_flag("--fit", options->fit, "crop or pad what does not fit, and report it");
  import->callback([&context, options] { context.status = runImport(context, *options);
});
}  // namespace tools

}  // namespace tools
