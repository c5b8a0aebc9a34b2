// Where a POSIX name's root ends: only "/" is one; every other part is a directory entry.
#include <string_view>

#include "platform/path_parts.h"

std::size_t RootLength(std::string_view name) { return name.starts_with('/') ? 1 : 0; }
