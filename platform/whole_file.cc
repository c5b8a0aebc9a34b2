// Making a file appear whole through the host's unnamed create and publish.
#include "platform/whole_file.h"

#include "platform/dos_error.h"
#include "platform/file_lock.h"
#include "platform/file_sync.h"
#include "platform/file_table.h"
#include "platform/path_parts.h"

namespace {
WholeFileAttempt FailedWith(int error) { return {NO_FILE, WholeFileOutcome::Failed, error}; }
constexpr WholeFileAttempt STOPPED = {NO_FILE, WholeFileOutcome::Stopped, 0};

// Puts every piece in its place and on the device. A device that did not take the bytes:
// HOST_DISK_FULL. A seek that fails (the bytes before it written out first) is the
// device's own error, its DOS error number: every position a piece names is within a
// file's reach.
int WriteAndFlush(Session& at, FileHandle file, HostHandle host, const FilePiece* pieces,
                  std::size_t count) {
  FileTable& files = at.Files;
  for (std::size_t i = 0; i < count; ++i) {
    if (files.WriteOut(file) != 0) return HOST_DISK_FULL;
    if (const int error = files.SeekHost(file, pieces[i].Position)) return error;
    const Moved written = files.WriteAny(file, pieces[i].Data, pieces[i].Count);
    if (written.Error || written.Done < pieces[i].Count) return HOST_DISK_FULL;
  }
  if (files.WriteOut(file) != 0) return HOST_DISK_FULL;
  const int synced = TrySyncHostFile(at.Context, host);
  if (synced == OPERATION_STOPPED) return OPERATION_STOPPED;
  return synced == 0 ? 0 : HOST_DISK_FULL;
}
}  // namespace

WholeFileAttempt TryCreateUnpublishedLocked(Session& at, const std::string& directory) {
  if (!MayGoOn(at.Context, {})) return STOPPED;
  HostHandle host = NO_HOST_HANDLE;
  // Whatever keeps the host from making the file this way (a directory that is missing
  // or may not be written to, a device error, a name that is no file's) is met again by
  // the plain way, which reports it as it always has.
  if (Host.CreateUnpublished(directory.c_str(), &host) != 0) return {};
  FileHandle file = NO_FILE;
  if (const int error = at.Files.Track(host, file)) {
    Host.Close(host);
    return FailedWith(error);
  }
  // No other run can see it yet: granted at once.
  if (const int error = TryLockFile(at, file, LockKind::Exclusive)) {
    (void)at.Files.Close(file);
    return error == OPERATION_STOPPED ? STOPPED : FailedWith(error);
  }
  return {file, WholeFileOutcome::Made, 0};
}

WholeFileAttempt TryCreateWholeLocked(Session& at, const std::string& hostPath,
                                      const FilePiece* pieces, std::size_t count) {
  const WholeFileAttempt made = TryCreateUnpublishedLocked(at, DirectoryOf(hostPath));
  if (made.Outcome != WholeFileOutcome::Made) return made;
  const FileHandle file = made.Handle;
  const HostHandle host = at.Files.HostFileOf(file);
  // A device that cannot take the bytes (a full disk) is met by the plain way too, which
  // reports it as it always has, the name then holding what fitted. The bytes are on the
  // device before the name is: a power cut never leaves the name leading to a file
  // without them.
  const int written = WriteAndFlush(at, file, host, pieces, count);
  if (written != 0) {
    (void)at.Files.Close(file);
    if (written == OPERATION_STOPPED) return STOPPED;
    return written == HOST_DISK_FULL ? WholeFileAttempt{} : FailedWith(written);
  }
  const int published = Host.Publish(host, hostPath.c_str());
  if (published == 0) return {file, WholeFileOutcome::Made, 0};
  (void)at.Files.Close(file);  // without a name it is gone with its handle
  if (published == HOST_NAME_TAKEN) return {NO_FILE, WholeFileOutcome::NameTaken, 0};
  return {};
}
