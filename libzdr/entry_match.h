// Finding entries by what a user types: a name, matched as zdrtool's `x` matches it
// (upper-cased, then exact on the stored bytes), or "#N" for slot N.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "zdr/entry.h"
#include "zdr/result.h"

namespace zdr::detail {

// The entries whose filename ("NAME.EXT", or "NAME" with no Ext) equals `name`
// upper-cased, in slot order.
std::vector<Entry> MatchingEntries(const std::vector<Entry>& entries, std::string_view name);

// The one entry of `matches`, or no_such_entry / ambiguous (the slots named) for `name`.
Result<Entry> OneEntry(const std::vector<Entry>& matches, std::string_view name);

// N for a text "#N" with N a decimal slot number 1..65535; nothing for any other text.
std::optional<std::uint16_t> SlotOfText(std::string_view text);

}  // namespace zdr::detail
