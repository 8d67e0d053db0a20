// Writing a whole file as the rebuild and the dump do: through an io::ReplacingFile, so
// that a previous file of that name stays as it was until the new one is complete and
// flushed to disk, and a failure leaves no temporary file behind. The tool's other
// writers (the exported fonts and charts, the sample) use it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "io/files.h"
#include "io/status.h"

namespace io {

// Writes `name` with what `body` writes into the open temporary file, then flushes it
// and renames it over `name`. A failure is placed at `who` (the command) and the step:
// "export: write x/font0.bdf", "export: create temporary file for x/font0.bdf".
io::Status writeReplacing(io::FileSystem& files, const std::string& name, const std::string& who,
                          const std::function<io::Status(io::File&)>& body);

// The same for a file of `bytes`.
io::Status writeReplacing(io::FileSystem& files, const std::string& name, const std::string& who,
                          std::span<const uint8_t> bytes);

}  // namespace io
