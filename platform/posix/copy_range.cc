// The fast copy: splice from the source into a private pipe, then from the pipe into the
// destination, in chunks cut by the write-boundary rule, with SIGINT held off meanwhile.
#include "platform/posix/copy_range.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/copy_chunk.h"
#include "platform/posix/errno_map.h"
#include "platform/posix/posix_descriptors.h"
#include "platform/posix/posix_signals.h"

namespace {
constexpr int PIPE_BYTES = 1 << 20;

enum class CopySide { Source, Destination };

// A device error counts as a read fault on the source's side, a write fault on the
// destination's, as the block path's own read or write would have met it.
int CopyError(int err, CopySide side) {
  return HostErrorFromErrno(err,
                            side == CopySide::Source ? HostCallKind::Read : HostCallKind::Write);
}

// splice cannot move bytes between these files at all: the block path must.
bool IsRefusal(int err) {
  return err == EINVAL || err == ENOSYS || err == EXDEV || err == EOPNOTSUPP;
}

bool IsFullDevice(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// The private pipe, made on first use and kept for the process: every chunk that goes in
// comes out again, so between calls it is empty. A chunk the destination did not take
// whole drops it instead, and a forked child makes its own, so two processes never pour
// into one pipe.
struct CopyPipe {
  int ReadEnd = -1;
  int WriteEnd = -1;
  std::size_t Capacity = 0;
  std::size_t PageSize = 0;
  pid_t Owner = 0;
};
CopyPipe copyPipe;

void DropPipe() {
  if (copyPipe.ReadEnd >= 0) close(copyPipe.ReadEnd);
  if (copyPipe.WriteEnd >= 0) close(copyPipe.WriteEnd);
  copyPipe = CopyPipe{};
}

// The pipe, or nullptr when none can be made. Enlarging it may be refused (a lower
// pipe-max-size); the chunks then follow the capacity it has.
const CopyPipe* ThePipe() {
  if (copyPipe.ReadEnd >= 0 && copyPipe.Owner == getpid()) return &copyPipe;
  // A forked child forgets its parent's pipe without closing it: the numbers may have
  // been closed and given to other files since.
  copyPipe = CopyPipe{};
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  copyPipe.ReadEnd = AboveStandardHandles(ends[0]);
  copyPipe.WriteEnd = AboveStandardHandles(ends[1]);
  if (copyPipe.ReadEnd < 0 || copyPipe.WriteEnd < 0) {
    DropPipe();
    return nullptr;
  }
  int capacity = fcntl(copyPipe.WriteEnd, F_SETPIPE_SZ, PIPE_BYTES);
  if (capacity < 0) capacity = fcntl(copyPipe.WriteEnd, F_GETPIPE_SZ);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (capacity <= 0 || pageSize <= 0 || capacity < pageSize) {
    DropPipe();
    return nullptr;
  }
  copyPipe.Capacity = static_cast<std::size_t>(capacity);
  copyPipe.PageSize = static_cast<std::size_t>(pageSize);
  copyPipe.Owner = getpid();
  return &copyPipe;
}

// 0 when the fast copy may run between these descriptors, else why not.
int CheckEnds(int from, int to) {
  struct stat source, destination;
  if (fstat(from, &source) != 0) return CopyError(errno, CopySide::Source);
  if (fstat(to, &destination) != 0) return CopyError(errno, CopySide::Destination);
  if (!S_ISREG(source.st_mode) || !S_ISREG(destination.st_mode)) return HOST_NOT_SUPPORTED;
  // One file at both ends: the pipe holds references to the source's pages, not copies,
  // so a chunk could read back bytes it has itself just written.
  if (source.st_dev == destination.st_dev && source.st_ino == destination.st_ino) {
    return HOST_NOT_SUPPORTED;
  }
  return 0;
}

ssize_t SpliceRetrying(int from, int to, std::size_t count) {
  ssize_t moved;
  do {
    moved = splice(from, nullptr, to, nullptr, count, SPLICE_F_MOVE);
  } while (moved < 0 && errno == EINTR);
  return moved;
}

// Bytes that left the source but did not reach the destination go back: the source's
// position returns to the first of them, and the pipe that holds them is dropped (the next
// call makes a fresh one), so none of them can reach a destination later. 0, or the error
// that kept the source's position from matching what reached the destination.
int GiveBack(int from, std::size_t stranded) {
  DropPipe();
  if (lseek(from, -static_cast<off_t>(stranded), SEEK_CUR) < 0) {
    return CopyError(errno, CopySide::Source);
  }
  return 0;
}

// The host code for a destination that took no more of the chunk (`result` 0 or -1).
int DrainFailure(ssize_t result, int err) {
  if (result == 0 || IsFullDevice(err)) return HOST_DISK_FULL;
  // ENODATA: the source was cut short under the pipe's page references.
  if (IsRefusal(err) || err == ENODATA) return HOST_NOT_SUPPORTED;
  return CopyError(err, CopySide::Destination);
}

struct ChunkOutcome {
  std::size_t Moved = 0;      // bytes that reached the destination
  int Error = 0;              // why the chunk stopped short
  bool SourceAdrift = false;  // the source's position could not be put back to match
};

// One chunk: the source into the pipe, then all of it into the destination. With an
// error, what did not reach the destination has been given back.
ChunkOutcome MoveChunk(int from, int to, std::size_t length) {
  const ssize_t filled = SpliceRetrying(from, copyPipe.WriteEnd, length);
  if (filled <= 0) {
    if (filled == 0) return {};
    return {0, IsRefusal(errno) ? HOST_NOT_SUPPORTED : CopyError(errno, CopySide::Source)};
  }
  const auto inPipe = static_cast<std::size_t>(filled);
  std::size_t drained = 0;
  while (drained < inPipe) {
    const ssize_t wrote = SpliceRetrying(copyPipe.ReadEnd, to, inPipe - drained);
    if (wrote > 0) {
      drained += static_cast<std::size_t>(wrote);
      continue;
    }
    const int failure = DrainFailure(wrote, errno);
    const int giveBackError = GiveBack(from, inPipe - drained);
    if (giveBackError != 0) return {drained, giveBackError, true};
    return {drained, failure};
  }
  return {drained};
}

// A position of an open file, or -1 with errno.
off_t PositionOf(int file) { return lseek(file, 0, SEEK_CUR); }
}  // namespace

HostIo PosixCopyRange(HostHandle from, HostHandle to, std::size_t count) {
  const int source = static_cast<int>(from);
  const int destination = static_cast<int>(to);
  if (const int refusal = CheckEnds(source, destination); refusal != 0) return {0, refusal};
  if (count == 0) return {};
  const CopyPipe* pipe = ThePipe();
  if (pipe == nullptr) return {0, HOST_NOT_SUPPORTED};
  const off_t sourceStart = PositionOf(source);
  if (sourceStart < 0) return {0, CopyError(errno, CopySide::Source)};
  const off_t destinationStart = PositionOf(destination);
  if (destinationStart < 0) return {0, CopyError(errno, CopySide::Destination)};

  const std::size_t budget = std::min(count, POSIX_COPY_RANGE_MOST);
  const InterruptHeldOff hold;
  std::size_t moved = 0;
  // At least one chunk moves whatever is pending: {0, 0} must only ever mean the source's end.
  do {
    const std::size_t length = CopyChunkLength(static_cast<std::uint64_t>(sourceStart) + moved,
                                               static_cast<std::uint64_t>(destinationStart) + moved,
                                               pipe->Capacity, pipe->PageSize, budget - moved);
    const ChunkOutcome chunk = MoveChunk(source, destination, length);
    moved += chunk.Moved;
    // Positions that no longer match cannot wait: the caller must stop copying here.
    if (chunk.SourceAdrift) return {moved, chunk.Error};
    // An error after bytes moved waits for the next call, which starts where these end.
    if (chunk.Error != 0) return moved > 0 ? HostIo{moved, 0} : HostIo{0, chunk.Error};
    if (chunk.Moved == 0) break;  // the end of the source
  } while (moved < budget && !hold.CallerInterrupted());
  return {moved, 0};
}
