// Extracting: one read of the master index, then every matching entry in index order is
// copied out through the copy buffer, each under the requested name. The library is
// shared-locked from its open to its close, so a writer adding to it meanwhile is seen
// before or after its current file. Every output file is flushed to the device before it
// is closed, and its directory right after, so that a run that ended 0 has its output on
// the device.
#pragma once

#include <cstdint>

#include "library/library_name.h"
#include "platform/session.h"
#include "platform/short_string.h"

// What extracting tells its caller, at the point where zdrtool prints it.
class ExtractObserver {
 public:
  // Entry `n` matches: told before it is written out.
  virtual void Found(std::uint16_t n) = 0;

 protected:
  ExtractObserver() = default;
  ~ExtractObserver() = default;
  ExtractObserver(const ExtractObserver&) = default;
  ExtractObserver& operator=(const ExtractObserver&) = default;
};

// Writes every entry whose name is `name` (upper-cased already) to a new file of that
// DOS name; `found` says whether any matched. The output's name is looked up whatever its
// case, and it is never the library itself (5).
[[nodiscard]] bool ExtractEntries(Session& at, const LibraryName& library, std::int32_t indexPos,
                                  const Str255& name, ExtractObserver& observer, bool& found);
