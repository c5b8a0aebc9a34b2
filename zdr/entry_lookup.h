// ENTRY on a command line: a name, matched as zdrtool's `x` matches it (upper-cased,
// exact), or "#N" for slot N. A name that several entries have is refused where one
// entry is meant, so that an edit never lands on a guess.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zdr/exit_status.h"
#include "zdr/library.h"

namespace zdr_cli {

// Every entry the text names, in slot order: one for "#N", all those of that name for
// a name; none when none does.
std::vector<zdr::Entry> NamedEntries(const zdr::Library& library, const std::string& text,
                                     int codepage);

struct LookedUp {
  std::optional<zdr::Entry> entry;
  ExitStatus failure = DONE;  // PARTLY: no such entry; UNUSABLE: several of that name
};
// The one entry the text names; otherwise the reason is reported for `command`.
LookedUp OneNamedEntry(const std::string& command, const zdr::Library& library,
                       const std::string& text, int codepage);

}  // namespace zdr_cli
