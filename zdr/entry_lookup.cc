// Finding the entries an ENTRY operand names.
#include "zdr/entry_lookup.h"

#include "zdr/codepage.h"
#include "zdr/diagnostics.h"

namespace zdr_cli {
namespace {
// Only the first character decides, so "#" or "#x" also goes to the slot lookup and is never tried
// as a name.
bool IsSlotText(const std::string& text) { return !text.empty() && text.front() == '#'; }

// Bytes outside a to z stay as they are, so the multi-byte characters of UTF-8 text pass through
// whole.
std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// "#1, #3 or #5".
std::string SlotList(const std::vector<zdr::Entry>& entries) {
  std::string list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // With slots 1, 3 and 5, i = 1 puts ", " before #3 and i = 2, the last, puts " or " before #5.
    if (i > 0) list += i + 1 == entries.size() ? " or " : ", ";
    list += "#" + std::to_string(entries[i].slot);
  }
  return list;
}
}  // namespace

std::vector<zdr::Entry> NamedEntries(const zdr::Library& library, const std::string& text,
                                     int codepage) {
  if (IsSlotText(text)) {
    zdr::Result<zdr::Entry> found = library.lookup(text);
    // Whatever the lookup's error, the caller sees just an empty list.
    if (!found) return {};
    return {*found};
  }
  // The name as the library stores it: a character the code page lacks matches nothing.
  const zdr::Encoded stored = zdr::encode(text, codepage);
  if (!stored) return {};
  return library.find_all(stored.bytes);
}

LookedUp OneNamedEntry(const std::string& command, const zdr::Library& library,
                       const std::string& text, int codepage) {
  const std::vector<zdr::Entry> found = NamedEntries(library, text, codepage);
  if (found.size() == 1) return {found.front(), DONE};
  if (found.empty()) {
    Report(command, library.path().string() + ": no entry " + text);
    return {std::nullopt, PARTLY};
  }
  // Two or more entries are left here, which a "#N" operand cannot give. Their slots are listed so
  // that the user can repeat the command with one of them.
  Report(command, std::to_string(found.size()) + " entries are named " + UpperAscii(text) +
                      "; name one as " + SlotList(found));
  return {std::nullopt, UNUSABLE};
}

}  // namespace zdr_cli
