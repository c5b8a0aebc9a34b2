// The open policies: which host open each open makes, and what its failure becomes. The
// core open reports a failure to its context; a tried one hands it back; a checked one is
// the core one on the run's session.
#include "platform/busy_wait.h"
#include "platform/file.h"
#include "platform/file_table.h"
#include "platform/run_session.h"
#include "platform/session.h"

namespace {
// A file another program holds a lease on (HOST_LOCK_BUSY) is opened once the holder
// has given the lease back, which the host's try has asked of it: the wait pauses as a
// lock wait does, within the context's limit, and a stop request ends it.
int OpenAtHostPath(Session& at, const std::string& path, OpenMode mode, FileHandle& file,
                   CallSite site) {
  HostHandle host = NO_HOST_HANDLE;
  BusyWait lease(at.Context.LockWaitLimit());
  for (;;) {
    const int error = Host.Open(path.c_str(), mode, &host);
    if (error == 0) break;
    if (error == HOST_LOCK_BUSY) {
      if (lease.Expired()) {
        (void)Failed(at.Context, {LOCK_VIOLATION_ERROR, FailureKind::TimedOut, site});
        return OPERATION_STOPPED;
      }
      (void)lease.Pause();
    } else if (error != HOST_INTERRUPTED) {
      return error;
    }
    if (!MayGoOn(at.Context, site)) return OPERATION_STOPPED;
  }
  const int error = at.Files.Track(host, file);
  if (error) Host.Close(host);
  return error;
}

OpenAttempt TryOpenAs(const ResolvedName& name, OpenMode mode, FileHandle standard) {
  OpenAttempt attempt;
  if (name.Standard) return {standard, 0};
  (void)TryOpenHostFile(RunSession(), name.Path, mode, attempt);
  return attempt;
}

FileHandle OpenOrStop(const ResolvedName& name, OpenMode mode, FileHandle standard, CallSite site) {
  if (name.Standard) return standard;
  FileHandle file = NO_FILE;
  (void)OpenHostFile(RunSession(), name.Path, mode, file, site);
  return file;
}
}  // namespace

bool OpenHostFile(Session& at, const std::string& hostPath, OpenMode mode, FileHandle& file,
                  CallSite site) {
  if (!MayGoOn(at.Context, site)) return false;
  const int error = OpenAtHostPath(at, hostPath, mode, file, site);
  if (error == OPERATION_STOPPED) return false;
  if (error) return Failed(at.Context, error, site);
  return true;
}

bool TryOpenHostFile(Session& at, const std::string& hostPath, OpenMode mode, OpenAttempt& attempt,
                     CallSite site) {
  attempt = {};
  if (!MayGoOn(at.Context, site)) return false;
  const int error = OpenAtHostPath(at, hostPath, mode, attempt.Handle, site);
  if (error == OPERATION_STOPPED) return false;
  attempt.Error = error;
  if (error) attempt.Handle = NO_FILE;
  return true;
}

FileHandle OpenFile(const Str255& name, CallSite site) {
  return OpenOrStop(ResolveName(name, site), OpenMode::Existing, STANDARD_INPUT, site);
}

FileHandle OpenFoundFile(const std::string& hostPath, CallSite site) {
  FileHandle file = NO_FILE;
  (void)OpenHostFile(RunSession(), hostPath, OpenMode::ExistingFile, file, site);
  return file;
}

OpenAttempt TryOpenFile(const ResolvedName& name) {
  return TryOpenAs(name, OpenMode::Existing, STANDARD_INPUT);
}

FileHandle CreateFile(const Str255& name, CallSite site) {
  return CreateFile(ResolveName(name, site), site);
}

FileHandle CreateFile(const ResolvedName& name, CallSite site) {
  return OpenOrStop(name, OpenMode::CreateOrCut, STANDARD_OUTPUT, site);
}

OpenAttempt TryCreateOrOpenFile(const ResolvedName& name) {
  // Existing bytes stay, so the caller can lock first and decide then; CreateOrCut would empty a
  // file that another run has locked.
  return TryOpenAs(name, OpenMode::CreateOrKeep, STANDARD_OUTPUT);
}
