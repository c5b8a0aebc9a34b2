// POSIX renames a name over a file that others hold open: they keep the old file.
#include "support/open_file_rename.h"

bool RenamesOverOpenFiles(const std::filesystem::path&) { return true; }
