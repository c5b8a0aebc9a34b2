// The API edits' cases (support/api_edit_case.h) made through the zdr command instead of
// the API driver: the subcommand a user would type for each, on the same library.
#pragma once

#include <string>
#include <vector>

#include "support/api_edit_case.h"

// zdr's command line for `edit` on the library in its directory.
std::vector<std::string> ZdrEditArgs(const LibraryPlace& place, const ApiEdit& edit);
