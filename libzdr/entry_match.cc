// Matching entries by name or by slot.
#include "libzdr/entry_match.h"

#include <charconv>
#include <string>

#include "platform/ascii_case.h"

namespace zdr::detail {

// Picks entries out of a list by what a user typed, for Library's find and lookup. MatchingEntries
// gathers the name matches, and OneEntry turns them into a single entry or an error, while
// SlotOfText tells "#N" from a name. Only the typed name is upper-cased, so a stored filename with
// lower-case letters matches no name.
std::vector<Entry> MatchingEntries(const std::vector<Entry>& entries, std::string_view name) {
  const std::string wanted = AsciiUpper(name);
  std::vector<Entry> matches;
  for (const Entry& entry : entries)
    if (entry.filename == wanted) matches.push_back(entry);
  return matches;
}

Result<Entry> OneEntry(const std::vector<Entry>& matches, std::string_view name) {
  if (matches.size() == 1) return matches.front();
  Error error;
  error.operation = "find";
  if (matches.empty()) {
    error.kind = ErrorKind::no_such_entry;
    error.detail = std::string(name);
    return error;
  }
  error.kind = ErrorKind::ambiguous;
  // Matches in slots 3 and 7 for "a.txt" read "2 entries are named A.TXT: #3 #7".
  error.detail = std::to_string(matches.size()) + " entries are named " + AsciiUpper(name) + ":";
  for (const Entry& entry : matches) error.detail += " #" + std::to_string(entry.slot);
  return error;
}

std::optional<std::uint16_t> SlotOfText(std::string_view text) {
  if (text.size() < 2 || text.front() != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  unsigned slot = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
  constexpr unsigned LARGEST_SLOT = 65535;
  // from_chars stops at the first non-digit, so the test of `end` refuses "#12x"; "#007" gives 7.
  if (status != std::errc() || end != digits.data() + digits.size() || slot == 0 ||
      slot > LARGEST_SLOT)
    return std::nullopt;
  return static_cast<std::uint16_t>(slot);
}

}  // namespace zdr::detail
