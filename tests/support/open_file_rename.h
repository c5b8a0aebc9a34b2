// Whether the system the tests run on renames a file over one that a program holds open,
// the step a compaction ends with. POSIX always does; Windows does by the POSIX rules
// from Windows 10 1709 on (on NTFS), and Wine does not.
#pragma once

#include <filesystem>

// Tried once for real in `dir`, which is left as it was.
bool RenamesOverOpenFiles(const std::filesystem::path& dir);
