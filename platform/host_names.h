// DOS names on a Linux file system: `\` separates directories like `/`, and every
// component is found whatever its letter case, as DOS would find it.
#pragma once

#include <string>
#include <string_view>

// Longest name DOS takes; the rest is cut off.
inline constexpr std::size_t DOS_NAME_MAX = 79;

// The host path for a DOS name (cut to 79 bytes). A component that does not exist with
// this spelling is replaced by the entry of its directory that matches it without regard
// to case (the first in byte order when several do); one that matches nothing stays as
// given, so a create makes it under the name as typed.
std::string HostPath(std::string_view dosName);

// ASCII upper case, the only letters DOS folds.
std::string AsciiUpper(std::string_view text);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
