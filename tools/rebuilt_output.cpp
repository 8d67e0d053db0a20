#include "tools/rebuilt_output.h"

#include <vector>

#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "io/derived_name.h"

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
    if (files.sameFile(out, target)) {
      return io::Status::refused("The output file's name " + out + " denotes the dump file " +
                                 target + " itself; nothing written");
    }
  }
  const std::string name = out.empty() ? io::derivedName(target, "new") : out;
  if (!input.empty() && files.sameFile(name, input)) {
    return io::Status::refused("The rebuilt file's name " + name + " denotes the input file " +
                               input + " itself; nothing written");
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
