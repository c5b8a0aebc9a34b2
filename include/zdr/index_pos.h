// IndexPos as a user types it, read by zdrtool's own rule, so that a number works the
// same on either command's line.
//
// Thread rules: a pure function; any number of threads may call it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zdr {

// The IndexPos that `text` names, as OpenOptions::index_pos takes it, or nothing when
// zdrtool would refuse it: leading blanks, an optional sign, then a decimal number up to
// 2147483647 or "$" and up to eight significant hex digits (a 32-bit pattern, so "$FFFFFFFF"
// is -1, the top position). "0x" or "0X" may stand for the "$".
std::optional<std::int64_t> parse_index_pos(std::string_view text);

}  // namespace zdr
