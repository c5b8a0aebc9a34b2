// A new file that appears whole: made without its name, filled, locked, and only then
// given its name, so that no other run ever finds it empty or unlocked. This is how a
// new library comes into being where the host can do it.
//
// Usage: TryCreateWholeLocked(name, index, size). Made: the file is there, locked for
// this run, positioned behind the bytes. NameTaken: a file of that name came meanwhile
// (another run made it): open that one. NotSupported: make the file the plain way
// (create, lock, look whether it is empty). Failed: Error says why; nothing was made.
#pragma once

#include <cstdint>

#include "platform/file_handle.h"
#include "platform/host_names.h"

enum class WholeFileOutcome { Made, NameTaken, NotSupported, Failed };
struct WholeFileAttempt {
  FileHandle Handle = NO_FILE;
  WholeFileOutcome Outcome = WholeFileOutcome::NotSupported;
  int Error = 0;  // a DOS error number, for Failed
};

// Never ends the run but for Ctrl-C: every failure comes back to the caller.
WholeFileAttempt TryCreateWholeLocked(const ResolvedName& name, const void* data,
                                      std::uint32_t count);
