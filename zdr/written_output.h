// One entry written to its output file the safe way: made new (never through a link,
// never over what is there), or with --overwrite made whole without a name and put in
// place of the name in one step, so that a link planted there is replaced, not followed,
// and the old file stays whole until the new one is.
#pragma once

#include <filesystem>
#include <string>

#include "zdr/library.h"

namespace zdr_cli {

// Empty when written; otherwise the reason, one line.
std::string WriteOutput(const zdr::Library& library, const zdr::Entry& entry,
                        const std::filesystem::path& to, bool overwrite);

}  // namespace zdr_cli
