// The font resources of a 32-bit Windows executable (PE), for reading FON files built as
// such (fontfile/fnt.h): the bytes of each RT_FONT resource, an FNT font each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io/status.h"

namespace fontfile {

// The RT_FONT resources of the PE file `bytes` whose "PE\0\0" header is at `peHeader`,
// in the resource directory's order (each font's first language). Refuses, in one line
// naming `fileName`: headers or sections cut short, no resource directory, a directory
// entry or resource outside the file, no RT_FONT resource.
io::Result<std::vector<std::string_view>> peFontResources(std::string_view bytes, size_t peHeader,
                                                          const std::string& fileName);

}  // namespace fontfile
