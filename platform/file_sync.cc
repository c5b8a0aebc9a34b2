// The flushes to the device: a signal retried, a file or a directory that cannot be
// flushed no failure, anything else the DOS error of a failed write.
#include "platform/file_sync.h"

#include "platform/dos_error.h"
#include "platform/file_table.h"
#include "platform/path_parts.h"
#include "platform/run_session.h"
#include "platform/session.h"

namespace {
// What a flush's outcome is to the layers above: 0 when flushed or not supported here.
// HOST_INTERRUPTED is handed back for the caller to look at Ctrl-C and flush again.
int FlushOutcome(int error) {
  if (error == HOST_NOT_SUPPORTED) return 0;
  if (error == HOST_DISK_FULL) return SHORT_WRITE_ERROR;
  return error;
}
}  // namespace

int TrySyncHostFile(OperationContext& context, HostHandle file, CallSite site) {
  for (;;) {
    const int error = FlushOutcome(Host.Sync(file));
    if (error != HOST_INTERRUPTED) return error;
    if (!MayGoOn(context, site)) return OPERATION_STOPPED;
  }
}

bool SyncFile(Session& at, FileHandle file, CallSite site) {
  if (!MayGoOn(at.Context, site)) return false;
  if (IsStandardHandle(file)) return true;
  if (const int error = at.Files.WriteOut(file)) return Failed(at.Context, error, site);
  const int error = TrySyncHostFile(at.Context, at.Files.HostFileOf(file), site);
  if (error == OPERATION_STOPPED) return false;
  if (error) return Failed(at.Context, error, site);
  return true;
}

bool SyncDirectoryOf(OperationContext& context, const std::string& hostPath, CallSite site) {
  if (!MayGoOn(context, site)) return false;
  for (;;) {
    const int error = FlushOutcome(Host.SyncDirectory(DirectoryOf(hostPath).c_str()));
    if (error == 0) return true;
    if (error != HOST_INTERRUPTED) return Failed(context, error, site);
    if (!MayGoOn(context, site)) return false;
  }
}

void SyncFile(FileHandle file, CallSite site) { (void)SyncFile(RunSession(), file, site); }

void SyncDirectoryOf(const ResolvedName& name, CallSite site) {
  if (name.Standard) {
    (void)RunSession().Context.StopRequested();
    return;
  }
  (void)SyncDirectoryOf(RunSession().Context, name.Path, site);
}
