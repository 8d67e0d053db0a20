#include "tools/rebuilt_output.h"

#include <vector>

#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "io/derived_name.h"
#include "io/output_guard.h"

namespace tools {

io::Result<std::string> writeRebuiltTo(io::FileSystem& files, const std::string& target,
                                       storefile::LoadedStore& loaded, const std::string& out,
                                       const std::string& input) {
  if (loaded.isDump) {
    if (out.empty()) {
      return io::Status::refused(target +
                                 " is a dump file: give --out with the name of the "
                                 "dump file to write; nothing written");
    }
    io::Status s =
        io::refuseSameFile(files, out, target, "The output file's name", "the dump file " + target);
    if (!s.ok()) return s;
  }
  const std::string name = out.empty() ? io::derivedName(target, "new") : out;
  if (!input.empty()) {
    io::Status s = io::refuseSameFile(files, name, input, "The rebuilt file's name",
                                      "the input file " + input);
    if (!s.ok()) return s;
  }
  if (loaded.isDump) {
    FB_RETURN_IF_ERROR(dumpfile::writeDumpFile(files, name, loaded.fonts, loaded.trailer), "");
    return name;
  }
  std::vector<uint8_t> frame(64000);
  FB_RETURN_IF_ERROR(codec::writeRebuiltFile(files, target, name, loaded.positions, loaded.fonts,
                                             loaded.trailer, frame),
                     "");
  return name;
}

}  // namespace tools
