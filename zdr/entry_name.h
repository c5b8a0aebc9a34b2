// A new entry name from what a user types (UTF-8) as the library stores it: the bytes of
// the chosen code page, never a best fit, so that no name is silently changed.
#pragma once

#include <optional>
#include <string>

namespace zdr_cli {

// The name's bytes in code page `codepage`; otherwise the reason is reported for
// `command` (about `what`, the file or operand it came from) and nothing is returned.
std::optional<std::string> StoredName(const std::string& command, const std::string& what,
                                      const std::string& name, int codepage);

// The reason an 8.3 name was refused, for people: what an entry name may be.
std::string NameRule(const std::string& name);

}  // namespace zdr_cli
