// -p auto: the IndexPos of the one sound library a file holds, found by the scan, so
// that a user need not know it. Two or more, or none, are refused with the candidates
// named, since a guess could read the wrong bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zdr_cli {

struct LibraryChoice;

// The position of the one high candidate in the chosen file; otherwise the candidates
// go to standard error for `command` and nothing is returned.
std::optional<std::int64_t> FoundPosition(const std::string& command, const LibraryChoice& choice);

}  // namespace zdr_cli
