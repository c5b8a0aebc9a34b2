// The open policies: which host open each checked or tried open makes, and what its
// failure becomes. A checked open ends the run on failure; a tried one returns it.
#include "platform/file.h"
#include "platform/file_table.h"
#include "platform/host_names.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

namespace {
int OpenAtHostPath(const std::string& path, OpenMode mode, FileHandle& file) {
  HostHandle host = NO_HOST_HANDLE;
  for (;;) {
    const int error = Host.Open(path.c_str(), mode, &host);
    if (error == 0) break;
    if (error != HOST_INTERRUPTED) return error;
    CheckInterrupt();
  }
  const int error = TrackOpenedFile(host, file);
  if (error) Host.Close(host);
  return error;
}

int OpenHostFile(const Str255& name, OpenMode mode, FileHandle& file) {
  CheckInterrupt();
  const HostPathResult path = HostPath(name.View());
  if (path.Error) return path.Error;
  return OpenAtHostPath(path.Path, mode, file);
}

FileHandle OpenOrStop(const Str255& name, OpenMode mode, FileHandle standard, CallSite site) {
  if (name.Length() == 0) return standard;
  FileHandle file = NO_FILE;
  if (const int error = OpenHostFile(name, mode, file)) FailureStop(error, site);
  return file;
}

OpenAttempt TryOpenAs(const Str255& name, OpenMode mode, FileHandle standard) {
  if (name.Length() == 0) return {standard, 0};
  OpenAttempt attempt;
  attempt.Error = OpenHostFile(name, mode, attempt.Handle);
  if (attempt.Error) attempt.Handle = NO_FILE;
  return attempt;
}
}  // namespace

FileHandle OpenFile(const Str255& name, CallSite site) {
  return OpenOrStop(name, OpenMode::Existing, STANDARD_INPUT, site);
}

FileHandle OpenFoundFile(const std::string& hostPath, CallSite site) {
  CheckInterrupt();
  FileHandle file = NO_FILE;
  if (const int error = OpenAtHostPath(hostPath, OpenMode::ExistingFile, file))
    FailureStop(error, site);
  return file;
}

OpenAttempt TryOpenFile(const Str255& name) {
  return TryOpenAs(name, OpenMode::Existing, STANDARD_INPUT);
}

FileHandle CreateFile(const Str255& name, CallSite site) {
  return OpenOrStop(name, OpenMode::CreateOrCut, STANDARD_OUTPUT, site);
}

OpenAttempt TryCreateOrOpenFile(const Str255& name) {
  return TryOpenAs(name, OpenMode::CreateOrKeep, STANDARD_OUTPUT);
}
