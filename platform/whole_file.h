// A new file that appears whole: made without its name, filled, locked, and only then
// given its name, so that no other run ever finds it empty or unlocked. This is how a
// new library comes into being where the host can do it.
//
// Usage: TryCreateWholeLocked(at, path, pieces, count). Made: the file is there with every
// piece in place, locked for this run, positioned behind the last piece. NameTaken: a
// file of that name came meanwhile (another run made it): open that one. NotSupported:
// make the file the plain way (create, lock, look whether it is empty). Failed: Error
// says why; nothing was made. Stopped: the context stopped it (and was told why).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_handle.h"
#include "platform/host_names.h"
#include "platform/session.h"

enum class WholeFileOutcome { Made, NameTaken, NotSupported, Failed, Stopped };
struct WholeFileAttempt {
  FileHandle Handle = NO_FILE;
  WholeFileOutcome Outcome = WholeFileOutcome::NotSupported;
  int Error = 0;  // a DOS error number, for Failed
};

// One stretch of a new file's bytes: `Count` bytes of `Data` at `Position`.
struct FilePiece {
  std::uint32_t Position = 0;
  const void* Data = nullptr;
  std::uint32_t Count = 0;
};

// Every failure comes back to the caller; only a stop request goes to the context.
WholeFileAttempt TryCreateWholeLocked(Session& at, const std::string& hostPath,
                                      const FilePiece* pieces, std::size_t count);

// The first step alone, for a file filled some other way (a library rewritten whole):
// made without a name in `directory` and locked for this run. Made, NotSupported where the
// host cannot make it so, Failed, or Stopped.
WholeFileAttempt TryCreateUnpublishedLocked(Session& at, const std::string& directory);
