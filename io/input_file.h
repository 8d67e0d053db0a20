// The files a command reads besides its target (a font file to import, a play script),
// opened as the target is: without waiting on a FIFO, and refused in the words the
// editor's start-up uses for its target. The tool's commands and the target's opening
// (storefile/) call these.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "io/files.h"
#include "io/status.h"

namespace io {

// The refusal of `name`, whose open failed with the file error `failure`: "File doesn't
// exist:NAME" for a missing file, else "Cannot open NAME: REASON" (the code in words:
// "Is a directory", "Not a regular file").
Status openRefusal(const Status& failure, const std::string& name);

// Opens the existing regular file `name` (FileSystem::openExisting), refusing one that
// cannot be opened as openRefusal words it.
Result<std::unique_ptr<File>> openInput(FileSystem& files, const std::string& name);

// The whole of the regular file `name`, opened as openInput opens it. A file of more than
// `maxBytes` is refused by its size before a byte is read: "Cannot read NAME: N bytes,
// more than M MiB". A file error of the size query or the read has "read NAME" as its
// place.
Result<std::string> readInput(FileSystem& files, const std::string& name, int64_t maxBytes);

// Opens `name` on the disk to be read as a stream, as far as it goes: a regular file, a
// FIFO (the open waits for a writer, as reading it would) or a terminal; any other kind
// (a directory, a device such as /dev/zero) is refused as openRefusal words it. A read
// that fails throws std::ios_base::failure from the stream's buffer, which the reader
// sees as an exception of its rdbuf() calls rather than as an end.
Result<std::unique_ptr<std::istream>> openInputStream(const std::string& name);

}  // namespace io
