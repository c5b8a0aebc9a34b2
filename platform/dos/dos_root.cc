// Where a DOS name's root ends, for the name layer: "/" (written `\` by the user), as the
// DOS host has always been given its names; a drive stays the first component.
#include <string_view>

#include "platform/path_parts.h"

std::size_t RootLength(std::string_view name) { return name.starts_with('/') ? 1 : 0; }
