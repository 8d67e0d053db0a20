#include "tools/command.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "inspect/store_diff.h"
#include "tools/rebuilt_output.h"

namespace tools {

namespace {

constexpr int kFirstShellStatus = 126;

// The words of `failure`'s remedy, as the option that it is.
std::string remedyText(const io::Status& failure) {
  const std::string& words = failure.remedyWords();
  auto option = [&words](const char* name) {
    return std::string(" (") + name + (words.empty() ? "" : " " + words) + ")";
  };
  switch (failure.remedy()) {
    case io::Remedy::kNone:
      return "";
    case io::Remedy::kFit:
      return option("--fit");
    case io::Remedy::kIndexCodes:
      return option("--codes index");
    case io::Remedy::kOneWidth:
      return option("--width W");
    case io::Remedy::kCropTop:
      return option("--crop-top");
    case io::Remedy::kFace:
      return "; choose with --face N";
    case io::Remedy::kFaceOrSize:
      return "; choose one with --face N or --size PX";
    case io::Remedy::kSheetExport:
      return " written by export --format sheet";
  }
  return "";
}

// JSON text as nlohmann's dump gives it, which escapes only the controls below 0x20,
// with DEL and the C1 controls (UTF-8 C2 80 to C2 9F, which some terminals act on)
// escaped too. Both occur only inside strings, and the dump is UTF-8, so a C2 byte
// there always starts a character.
std::string escapeDelAndC1(const std::string& dumped) {
  std::string text;
  text.reserve(dumped.size());
  for (size_t i = 0; i < dumped.size(); ++i) {
    const auto b = static_cast<uint8_t>(dumped[i]);
    const auto next = i + 1 < dumped.size() ? static_cast<uint8_t>(dumped[i + 1]) : 0;
    if (b == 0x7F) {
      text += "\\u007f";
    } else if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
      static constexpr char kHex[] = "0123456789abcdef";
      text += std::string("\\u00") + kHex[next >> 4] + kHex[next & 0xF];
      ++i;
    } else {
      text += dumped[i];
    }
  }
  return text;
}

}  // namespace

int exitStatusFor(const io::Status& status) {
  if (status.isFileError()) return status.code() < kFirstShellStatus ? status.code() : 1;
  return status.ok() ? 0 : 1;
}

std::ostream& toolLine(std::ostream& to) { return to << kProgram << ": "; }

int usage(CommandContext& context, std::string_view message) {
  toolLine(context.err) << message << "\n";
  return kUsageError;
}

int reportOutOfMemory(std::ostream& to) {
  toolLine(to) << io::outOfMemoryText() << "\n";
  return io::kOutOfMemory;
}

std::string failureText(const io::Status& failure) {
  return io::reportWithWords(failure) + remedyText(failure);
}

int reportFailure(CommandContext& context, const io::Status& failure) {
  toolLine(context.err) << failureText(failure) << "\n";
  return exitStatusFor(failure);
}

std::string jsonText(const nlohmann::ordered_json& value) { return jsonText(value, -1); }

std::string jsonText(const nlohmann::ordered_json& value, int indent) {
  return escapeDelAndC1(
      value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

int printWritten(CommandContext& context, const std::string& path) {
  return printWritten(context, path, nlohmann::ordered_json::object());
}

int printWritten(CommandContext& context, const std::string& path,
                 const nlohmann::ordered_json& fields) {
  if (!context.json) {
    context.out << path << "\n";
    return 0;
  }
  auto size = io::withExistingFile(context.files, path, "size of " + path, "",
                                   [](io::File& file) { return file.size(); });
  if (!size.ok()) return reportFailure(context, size.status());
  nlohmann::ordered_json line = {{"path", path}, {"bytes", *size}};
  for (const auto& [key, value] : fields.items()) line[key] = value;
  context.out << jsonText(line) << "\n";
  return 0;
}

int writeRebuilt(CommandContext& context, const std::string& target, storefile::LoadedStore& loaded,
                 const std::string& out) {
  return writeRebuilt(context, target, loaded, out, "");
}

int writeRebuilt(CommandContext& context, const std::string& target, storefile::LoadedStore& loaded,
                 const std::string& out, const std::string& input) {
  return writeRebuilt(context, target, loaded, out, input, nlohmann::ordered_json::object());
}

int writeRebuilt(CommandContext& context, const std::string& target, storefile::LoadedStore& loaded,
                 const std::string& out, const std::string& input,
                 const nlohmann::ordered_json& fields, std::optional<size_t> lowestCodesOf) {
  auto written = writeRebuiltTo(context.files, target, loaded, out, input, lowestCodesOf);
  if (!written.ok()) return reportFailure(context, written.status());
  if (!context.json) return printWritten(context, *written);
  // The store before the change is the target's, which the tool never writes: it is read
  // again rather than kept, so that every command that changes a store counts alike.
  // A target that cannot be read again leaves the count out; the file is written.
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  auto before = storefile::openStore(context.files, target, storefile::Accept::kTarget);
  if (before.ok()) all["glyphsChanged"] = inspect::diffStores(*before, loaded).glyphsChanged();
  for (const auto& [key, value] : fields.items()) all[key] = value;
  return printWritten(context, *written, all);
}

}  // namespace tools
