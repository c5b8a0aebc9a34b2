// The transfers and the close: each turns a DOS error from the file table into a failure
// at its caller's site. The checked forms are the core ones on the run's session.
#include "platform/file.h"

#include "platform/dos_error.h"
#include "platform/file_table.h"
#include "platform/run_session.h"
#include "platform/session.h"

namespace {
// Data written through the standard output handle must follow the console text
// written before it.
bool BeforeTransfer(Session& at, FileHandle file, CallSite site) {
  // The stop is asked for first, so a stopped operation returns before the console's held text is
  // touched.
  if (!MayGoOn(at.Context, site)) return false;
  if (file == STANDARD_OUTPUT) at.Context.BeforeStandardOutput(site);
  return true;
}
}  // namespace

// A standard handle reports success without reaching the file table, so it stays usable
// afterwards. For other handles an error of the table's close becomes this operation's failure.
bool CloseFile(Session& at, FileHandle file, CallSite site) {
  if (!MayGoOn(at.Context, site)) return false;
  if (IsStandardHandle(file)) return true;
  if (const int error = at.Files.Close(file)) return Failed(at.Context, error, site);
  return true;
}

bool SeekFile(Session& at, FileHandle file, std::uint32_t position, CallSite site) {
  if (!BeforeTransfer(at, file, site)) return false;
  if (const int error = at.Files.SeekHost(file, position)) return Failed(at.Context, error, site);
  return true;
}

// Bytes waiting in a write-behind are not yet in the host's file, so they go out before the host
// is asked. With 4096 bytes on the host and 100 waiting, the host alone would answer 4096 instead
// of 4196.
bool FileSize(Session& at, FileHandle file, std::int64_t& size, CallSite site) {
  if (!BeforeTransfer(at, file, site)) return false;
  // The read-ahead stays: the host puts the position back where it was.
  if (const int error = at.Files.WriteOut(file)) return Failed(at.Context, error, site);
  if (const int error = Host.Size(at.Files.HostFileOf(file), &size))
    return Failed(at.Context, error, site);
  return true;
}

bool ReadBlock(Session& at, FileHandle file, void* buffer, std::uint32_t count, std::uint32_t& got,
               CallSite site) {
  if (!MayGoOn(at.Context, site)) return false;
  const Moved moved = at.Files.ReadAny(file, buffer, count);
  if (moved.Error) return Failed(at.Context, moved.Error, site);
  // Set on success alone: after a failure `got` keeps the caller's value, even if part of `buffer`
  // was filled.
  got = moved.Done;
  return true;
}

bool ReadWholeBlock(Session& at, FileHandle file, void* buffer, std::uint32_t count,
                    CallSite site) {
  std::uint32_t got = 0;
  if (!ReadBlock(at, file, buffer, count, got, site)) return false;
  // With 512 bytes wanted and 500 left in the file, the 500 are already in `buffer` and the
  // position has moved past them when error 100 is reported.
  if (got < count) return Failed(at.Context, SHORT_READ_ERROR, site);
  return true;
}

bool WriteBlock(Session& at, FileHandle file, const void* buffer, std::uint32_t count,
                std::uint32_t& taken, CallSite site) {
  // Cleared before any check, so each failing path leaves 0, even where some bytes were placed
  // before the error.
  taken = 0;
  if (!BeforeTransfer(at, file, site)) return false;
  if (count == 0) return true;  // moves nothing: a buffered file keeps its read-ahead
  const Moved moved = at.Files.WriteAny(file, buffer, count);
  if (moved.Error) return Failed(at.Context, moved.Error, site);
  taken = moved.Done;
  return true;
}

bool WriteWholeBlock(Session& at, FileHandle file, const void* buffer, std::uint32_t count,
                     CallSite site) {
  std::uint32_t taken = 0;
  if (!WriteBlock(at, file, buffer, count, taken, site)) return false;
  // A buffered write takes every byte or returns an error, with a full disk already turned into
  // 101, so this comparison matters for files written without a buffer.
  if (taken < count) return Failed(at.Context, SHORT_WRITE_ERROR, site);
  return true;
}

bool WriteWholeBlockAtOnce(Session& at, FileHandle file, const void* buffer, std::uint32_t count,
                           CallSite site) {
  OpenFileSlot* slot = at.Files.SlotOf(file);
  // With no buffer there is nothing to bypass, and an empty write must not disturb a read-ahead,
  // so both take the ordinary path.
  if (!slot || !slot->Buffer || count == 0) return WriteWholeBlock(at, file, buffer, count, site);
  if (!BeforeTransfer(at, file, site)) return false;
  // The direct write lands at the host's position, which must first equal the DOS position. After
  // a read-ahead of 4096 bytes with 1000 delivered, settling seeks back 3096; without it the block
  // would land at 4096 instead of 1000.
  if (const int error = at.Files.Settle(file)) return Failed(at.Context, error, site);
  const Moved moved = WriteDirect(slot->HostFile, buffer, count, at.Files.Interrupted());
  // Done before the error check, so the tracked position also follows a write that broke off
  // partway.
  BufferMovedOnBy(*slot->Buffer, moved.Done);
  if (moved.Error) return Failed(at.Context, moved.Error, site);
  if (moved.Done < count) return Failed(at.Context, SHORT_WRITE_ERROR, site);
  return true;
}

// zdrtool's checked forms: the run's context never returns from a failure.
void CloseFile(FileHandle file, CallSite site) { (void)CloseFile(RunSession(), file, site); }

// The session as first argument selects the core overload, so the checked form does not call
// itself.
void SeekFile(FileHandle file, std::uint32_t position, CallSite site) {
  (void)SeekFile(RunSession(), file, position, site);
}

std::int64_t FileSize(FileHandle file, CallSite site) {
  std::int64_t size = 0;
  (void)FileSize(RunSession(), file, size, site);
  return size;
}

std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  std::uint32_t got = 0;
  (void)ReadBlock(RunSession(), file, buffer, count, got, site);
  return got;
}

void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  (void)ReadWholeBlock(RunSession(), file, buffer, count, site);
}

std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  std::uint32_t taken = 0;
  (void)WriteBlock(RunSession(), file, buffer, count, taken, site);
  return taken;
}

void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  (void)WriteWholeBlock(RunSession(), file, buffer, count, site);
}

void WriteWholeBlockAtOnce(FileHandle file, const void* buffer, std::uint32_t count,
                           CallSite site) {
  (void)WriteWholeBlockAtOnce(RunSession(), file, buffer, count, site);
}
