// The flushes to the device: a signal retried, a file or a directory that cannot be
// flushed no failure, anything else the DOS error of a failed write.
#include "platform/file_sync.h"

#include "platform/dos_error.h"
#include "platform/file_table.h"
#include "platform/interrupt.h"
#include "platform/path_parts.h"
#include "platform/run_end.h"

namespace {
// What a flush's outcome is to the layers above: 0 when flushed or not supported here.
// HOST_INTERRUPTED is handed back for the caller to look at Ctrl-C and flush again.
int FlushOutcome(int error) {
  if (error == HOST_NOT_SUPPORTED) return 0;
  if (error == HOST_DISK_FULL) return SHORT_WRITE_ERROR;
  return error;
}
}  // namespace

int TrySyncHostFile(HostHandle file) {
  for (;;) {
    const int error = FlushOutcome(Host.Sync(file));
    if (error != HOST_INTERRUPTED) return error;
    CheckInterrupt();
  }
}

void SyncFile(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return;
  if (const int error = WriteOutFile(file)) FailureStop(error, site);
  if (const int error = TrySyncHostFile(HostFileOf(file))) FailureStop(error, site);
}

void SyncDirectoryOf(const ResolvedName& name, CallSite site) {
  CheckInterrupt();
  if (name.Standard) return;
  for (;;) {
    const int error = FlushOutcome(Host.SyncDirectory(DirectoryOf(name.Path).c_str()));
    if (error == 0) return;
    if (error != HOST_INTERRUPTED) FailureStop(error, site);
    CheckInterrupt();
  }
}
