// The IndexPos a mount's -p names: a number as zdrtool reads it, or "auto", the one sound
// library the file holds as the scan finds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zdr_mount {

// The position; otherwise why not has been said, and nothing is returned.
std::optional<std::int64_t> IndexPosition(const std::string& library, const std::string& at);

}  // namespace zdr_mount
