// Putting the names made in a directory (new outputs, renames over old ones) on the
// device, once a run has made them all; each host's way in a file of its own.
#pragma once

#include <filesystem>
#include <string>

namespace zdr_cli {

// Empty when done, or where the host keeps no directory to flush; else the reason.
std::string FlushDirectory(const std::filesystem::path& dir);

}  // namespace zdr_cli
