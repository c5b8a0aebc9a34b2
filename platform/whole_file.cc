// Making a file appear whole through the host's unnamed create and publish.
#include "platform/whole_file.h"

#include "platform/dos_error.h"
#include "platform/file_lock.h"
#include "platform/file_sync.h"
#include "platform/file_table.h"
#include "platform/host_names.h"
#include "platform/interrupt.h"
#include "platform/path_parts.h"

namespace {
WholeFileAttempt Failed(int error) { return {NO_FILE, WholeFileOutcome::Failed, error}; }

// Puts every piece in its place and on the device. A device that did not take the bytes:
// HOST_DISK_FULL. A seek that fails (the bytes before it written out first) is the
// device's own error, its DOS error number: every position a piece names is within a
// file's reach.
int WriteAndFlush(FileHandle file, HostHandle host, const FilePiece* pieces, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (WriteOutFile(file) != 0) return HOST_DISK_FULL;
    if (const int error = SeekHost(file, pieces[i].Position)) return error;
    const Moved written = WriteAny(file, pieces[i].Data, pieces[i].Count);
    if (written.Error || written.Done < pieces[i].Count) return HOST_DISK_FULL;
  }
  return WriteOutFile(file) == 0 && TrySyncHostFile(host) == 0 ? 0 : HOST_DISK_FULL;
}
}  // namespace

WholeFileAttempt TryCreateWholeLocked(const ResolvedName& name, const FilePiece* pieces,
                                      std::size_t count) {
  CheckInterrupt();
  if (name.Standard) return {};
  HostHandle host = NO_HOST_HANDLE;
  // Whatever keeps the host from making the file this way (a directory that is missing
  // or may not be written to, a device error, a name that is no file's) is met again by
  // the plain way, which reports it as it always has.
  if (Host.CreateUnpublished(DirectoryOf(name.Path).c_str(), &host) != 0) return {};
  FileHandle file = NO_FILE;
  if (const int error = TrackOpenedFile(host, file)) {
    Host.Close(host);
    return Failed(error);
  }
  // No other run can see it yet: granted at once.
  if (const int error = TryLockFile(file, LockKind::Exclusive)) {
    (void)CloseHostFile(file);
    return Failed(error);
  }
  // A device that cannot take the bytes (a full disk) is met by the plain way too, which
  // reports it as it always has, the name then holding what fitted. The bytes are on the
  // device before the name is: a power cut never leaves the name leading to a file
  // without them.
  const int written = WriteAndFlush(file, host, pieces, count);
  if (written != 0) {
    (void)CloseHostFile(file);
    return written == HOST_DISK_FULL ? WholeFileAttempt{} : Failed(written);
  }
  const int published = Host.Publish(host, name.Path.c_str());
  if (published == 0) return {file, WholeFileOutcome::Made, 0};
  (void)CloseHostFile(file);  // without a name it is gone with its handle
  if (published == HOST_NAME_TAKEN) return {NO_FILE, WholeFileOutcome::NameTaken, 0};
  return {};
}
