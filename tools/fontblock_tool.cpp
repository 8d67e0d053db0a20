// fontblock-tool: the editor's companion command line. It reads a target file the way
// the editor does and writes exactly the files the editor would write.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>

#include "codec/block_info.h"
#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "hosts/script/script_host.h"
#include "io/derived_name.h"
#include "io/signals.h"
#include "tools/info.h"
#include "tools/interchange.h"
#include "sample/sample_file.h"
#include "sample/sample_fonts.h"
#include "interchange/target_session.h"

namespace {

using io::Status;

int fail(const Status& s) {
  std::cerr << "fontblock-tool: " << s.report() << "\n";
  return interchange::exitStatusFor(s);
}

int runInfo(io::FileSystem& fs, const std::string& target, const std::string& dump, bool json) {
  if (!dump.empty()) {
    fontstore::FontTable fonts;
    fontstore::allocateGlyphArrays(fonts);
    fontstore::RunTableTrailer trailer{};
    Status s = dumpfile::readDumpFile(fs, dump, fonts, trailer);
    if (!s.ok()) return fail(s);
    std::cout << tools::storeJson(fonts, trailer, nullptr, true).dump(json ? 1 : -1) << "\n";
    return 0;
  }
  auto t = interchange::openTarget(fs, target);
  if (!t.ok()) return fail(t.status());
  if (json) {
    std::cout << tools::storeJson(t->fonts, t->trailer, &t->positions, false).dump(1) << "\n";
    return 0;
  }
  auto block = codec::readBlockInfo(fs, target, t->positions);
  if (!block.ok()) return fail(block.status());
  std::cout << tools::infoText(target, *t, *block);
  return 0;
}

int runRebuild(io::FileSystem& fs, const std::string& target) {
  auto t = interchange::openTarget(fs, target);
  if (!t.ok()) return fail(t.status());
  std::vector<uint8_t> frame(64000);
  const std::string out = io::derivedName(target, "new");
  Status s = codec::writeRebuiltFile(fs, target, out, t->positions, t->fonts, t->trailer, frame);
  if (!s.ok()) return fail(s);
  std::cout << out << "\n";
  return 0;
}

int runDump(io::FileSystem& fs, const std::string& target) {
  auto t = interchange::openTarget(fs, target);
  if (!t.ok()) return fail(t.status());
  auto out = dumpfile::saveDump(fs, target, t->fonts, t->trailer);
  if (!out.ok()) return fail(out.status());
  std::cout << *out << "\n";
  return 0;
}

int runSample(io::FileSystem& fs, const std::string& out) {
  auto bytes = sample::makeSampleTarget(sample::makeSampleFonts());
  if (!bytes.ok()) return fail(bytes.status());
  auto file = fs.create(out);
  if (!file.ok()) return fail(file.status().at("sample: create " + out));
  Status s = (*file)->write(*bytes);
  if (s.ok()) s = (*file)->close();
  if (!s.ok()) return fail(s.at("sample: write " + out));
  return 0;
}

// Runs the editor headless on TARGET, driven by the events of SCRIPT.
int runPlay(io::FileSystem& fs, const std::string& target, const std::string& scriptFile) {
  std::ifstream in(scriptFile, std::ios::binary);
  if (!in) {
    std::cerr << "fontblock-tool: cannot read script " << scriptFile << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto events = hosts::parseScript(text.str());
  if (!events.ok()) {
    std::cerr << "fontblock-tool: " << scriptFile << ": " << events.status().text() << "\n";
    return 2;
  }
  hosts::ScriptHost host(
      fs, *events, [](std::string_view s) { std::cout << s << std::flush; },
      [](std::string_view s) { std::cerr << s << std::flush; });
  return host.run({"fontblock", target});
}

}  // namespace

int main(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP end every command as Ctrl+Break ends the editor: status
  // 255, with no temporary file of a rebuild or dump left behind.
  io::endOnInterruptSignals();
  CLI::App app{"fontblock-tool: inspect and convert the font block of a target file"};
  app.require_subcommand(1);
  std::string target, dump, out;
  bool json = false;

  auto* info = app.add_subcommand("info", "Summarise the font block of TARGET");
  info->add_option("TARGET", target, "target file");
  info->add_flag("--json", json, "print the font store as JSON");
  info->add_option("--dump", dump, "read the store from this dump file instead of a target");
  auto* rebuild = app.add_subcommand("rebuild", "Write the rebuilt file, as the editor's F2 does");
  rebuild->add_option("TARGET", target, "target file")->required();
  auto* dumpCmd = app.add_subcommand("dump", "Write the dump file, as the editor's Shift+F2 does");
  dumpCmd->add_option("TARGET", target, "target file")->required();
  auto* sample = app.add_subcommand("sample", "Write a demo target file");
  sample->add_option("OUT", out, "output file")->required();

  std::string script;
  auto* play = app.add_subcommand("play", "Run the editor headless on TARGET, driven by SCRIPT");
  play->add_option("TARGET", target, "target file")->required();
  play->add_option("SCRIPT", script, "play script")->required();

  tools::ExportOptions exportOptions;
  std::string exportGlyph;
  int exportFont = -1;
  auto* exportCmd = app.add_subcommand(
      "export", "Write each font of TARGET as a BDF file or a PNG chart into OUTDIR");
  exportCmd->add_option("TARGET", exportOptions.target, "target file")->required();
  exportCmd->add_option("--format", exportOptions.format, "bdf or png")
      ->required()
      ->check(CLI::IsMember({"bdf", "png"}));
  exportCmd
      ->add_option("OUTDIR", exportOptions.outDir, "directory for the files (created when missing)")
      ->required();
  exportCmd->add_option("--font", exportFont, "only this font (0..3)")->check(CLI::Range(0, 3));
  auto* scaleOption =
      exportCmd->add_option("--scale", exportOptions.scale, "png: pixels per glyph pixel (4)")
          ->check(CLI::Range(1, 64));
  auto* glyphOption =
      exportCmd->add_option("--glyph", exportGlyph, "png: only the glyph of this code (65, 0x41)");

  tools::ImportOptions importOptions;
  auto* importCmd = app.add_subcommand(
      "import", "Replace one font's glyphs by a BDF file's and write the rebuilt file");
  importCmd->add_option("TARGET", importOptions.target, "target file")->required();
  importCmd->add_option("--font", importOptions.font, "the font to replace (0..3)")
      ->required()
      ->check(CLI::Range(0, 3));
  importCmd->add_option("FILE", importOptions.bdfFile, "BDF file")->required();
  importCmd->add_option("--out", importOptions.out,
                        "write the rebuilt file here instead of TARGET's *.new");
  importCmd->add_flag("--fit", importOptions.fit, "crop or pad what does not fit, and report it");

  tools::GlyphOptions glyphOptions;
  std::string codeText, newCodeText;
  auto* glyphCmd =
      app.add_subcommand("glyph", "Add, remove or recode one glyph and write the rebuilt file");
  glyphCmd->add_option("TARGET", glyphOptions.target, "target file")->required();
  glyphCmd->add_option("--font", glyphOptions.font, "the font (0..3)")
      ->required()
      ->check(CLI::Range(0, 3));
  glyphCmd->add_option("--out", glyphOptions.out,
                       "write the rebuilt file here instead of TARGET's *.new");
  glyphCmd->require_subcommand(1);
  auto* addCmd = glyphCmd->add_subcommand("add", "Add a blank glyph");
  addCmd->add_option("CODE", codeText, "its code (65, 0x41)")->required();
  addCmd->add_option("--width", glyphOptions.width, "2..13")->required();
  addCmd->add_option("--height", glyphOptions.height, "6, 8 or 13")->required();
  auto* removeCmd = glyphCmd->add_subcommand("remove", "Remove a glyph");
  removeCmd->add_option("CODE", codeText, "its code")->required();
  auto* recodeCmd = glyphCmd->add_subcommand("recode", "Give a glyph another code");
  recodeCmd->add_option("OLD", codeText, "its code")->required();
  recodeCmd->add_option("NEW", newCodeText, "the new code")->required();
  // --font and --out may also follow the action.
  for (auto* action : {addCmd, removeCmd, recodeCmd}) action->fallthrough();

  std::string diffA, diffB;
  auto* diffCmd = app.add_subcommand("diff", "Compare the font stores of two target or dump files");
  diffCmd->add_option("A", diffA, "target or dump file")->required();
  diffCmd->add_option("B", diffB, "target or dump file")->required();

  CLI11_PARSE(app, argc, argv);
  io::PosixFileSystem fs;
  if (*exportCmd) {
    if (exportOptions.format != "png" && (*scaleOption || *glyphOption)) {
      std::cerr << "fontblock-tool: --scale and --glyph go with --format png\n";
      return 2;
    }
    if (exportFont >= 0) exportOptions.font = exportFont;
    if (*glyphOption) {
      exportOptions.glyph = tools::parseCode(exportGlyph);
      if (!exportOptions.glyph) {
        std::cerr << "fontblock-tool: --glyph needs a code from 0 to 65535 (65 or 0x41), not "
                  << exportGlyph << "\n";
        return 2;
      }
    }
    return tools::runExport(fs, exportOptions);
  }
  if (*importCmd) return tools::runImport(fs, importOptions);
  if (*glyphCmd) {
    glyphOptions.action = *addCmd ? "add" : *removeCmd ? "remove" : "recode";
    auto code = tools::parseCode(codeText);
    auto newCode = *recodeCmd ? tools::parseCode(newCodeText) : std::optional<uint16_t>(0);
    if (!code || !newCode) {
      std::cerr << "fontblock-tool: a code is a number from 0 to 65535 (65 or 0x41)\n";
      return 2;
    }
    glyphOptions.code = *code;
    glyphOptions.newCode = *newCode;
    return tools::runGlyph(fs, glyphOptions);
  }
  if (*diffCmd) return tools::runDiff(fs, diffA, diffB);
  if (*info) {
    if (target.empty() == dump.empty()) {
      std::cerr << "fontblock-tool: info needs a TARGET or --dump DUMPFILE\n";
      return 2;
    }
    return runInfo(fs, target, dump, json);
  }
  if (*rebuild) return runRebuild(fs, target);
  if (*dumpCmd) return runDump(fs, target);
  if (*play) return runPlay(fs, target, script);
  return runSample(fs, out);
}
