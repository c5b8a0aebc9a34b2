// The open policies: which host open each checked or tried open makes, and what its
// failure becomes. A checked open ends the run on failure; a tried one returns it.
#include "platform/busy_wait.h"
#include "platform/file.h"
#include "platform/file_table.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

namespace {
// A file another program holds a lease on (HOST_LOCK_BUSY) is opened once the holder
// has given the lease back, which the host's try has asked of it: the wait pauses as a
// lock wait does, and Ctrl-C ends it.
int OpenAtHostPath(const std::string& path, OpenMode mode, FileHandle& file) {
  HostHandle host = NO_HOST_HANDLE;
  BusyWait lease;
  for (;;) {
    const int error = Host.Open(path.c_str(), mode, &host);
    if (error == 0) break;
    if (error == HOST_LOCK_BUSY)
      (void)lease.Pause();
    else if (error != HOST_INTERRUPTED)
      return error;
    CheckInterrupt();
  }
  const int error = TrackOpenedFile(host, file);
  if (error) Host.Close(host);
  return error;
}

FileHandle OpenOrStop(const ResolvedName& name, OpenMode mode, FileHandle standard, CallSite site) {
  if (name.Standard) return standard;
  CheckInterrupt();
  FileHandle file = NO_FILE;
  if (const int error = OpenAtHostPath(name.Path, mode, file)) FailureStop(error, site);
  return file;
}

OpenAttempt TryOpenAs(const ResolvedName& name, OpenMode mode, FileHandle standard) {
  if (name.Standard) return {standard, 0};
  CheckInterrupt();
  OpenAttempt attempt;
  attempt.Error = OpenAtHostPath(name.Path, mode, attempt.Handle);
  if (attempt.Error) attempt.Handle = NO_FILE;
  return attempt;
}
}  // namespace

FileHandle OpenFile(const Str255& name, CallSite site) {
  return OpenOrStop(ResolveName(name, site), OpenMode::Existing, STANDARD_INPUT, site);
}

FileHandle OpenFoundFile(const std::string& hostPath, CallSite site) {
  CheckInterrupt();
  FileHandle file = NO_FILE;
  if (const int error = OpenAtHostPath(hostPath, OpenMode::ExistingFile, file))
    FailureStop(error, site);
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
  return TryOpenAs(name, OpenMode::CreateOrKeep, STANDARD_OUTPUT);
}
