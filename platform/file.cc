// The checked transfers and the close: each turns a DOS error from the handle table into
// the failure stop at its caller's site.
#include "platform/file.h"

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file_table.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

namespace {
// Data written through the standard output handle must follow the console text
// written before it.
void BeforeTransfer(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (file == STANDARD_OUTPUT) FlushConsole(site);
}
}  // namespace

void CloseFile(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return;
  if (const int error = CloseHostFile(file)) FailureStop(error, site);
}

void SeekFile(FileHandle file, std::uint32_t position, CallSite site) {
  BeforeTransfer(file, site);
  if (const int error = SeekHost(file, position)) FailureStop(error, site);
}

std::int64_t FileSize(FileHandle file, CallSite site) {
  BeforeTransfer(file, site);
  // The read-ahead stays: the host puts the position back where it was.
  if (const int error = WriteOutFile(file)) FailureStop(error, site);
  std::int64_t size = 0;
  if (const int error = Host.Size(HostFileOf(file), &size)) FailureStop(error, site);
  return size;
}

std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  CheckInterrupt();
  const Moved moved = ReadAny(file, buffer, count);
  if (moved.Error) FailureStop(moved.Error, site);
  return moved.Done;
}

void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  if (ReadBlock(file, buffer, count, site) < count) FailureStop(SHORT_READ_ERROR, site);
}

std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  BeforeTransfer(file, site);
  if (count == 0) return 0;  // moves nothing: a buffered file keeps its read-ahead
  const Moved moved = WriteAny(file, buffer, count);
  if (moved.Error) FailureStop(moved.Error, site);
  return moved.Done;
}

void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  if (WriteBlock(file, buffer, count, site) < count) FailureStop(SHORT_WRITE_ERROR, site);
}

void WriteWholeBlockAtOnce(FileHandle file, const void* buffer, std::uint32_t count,
                           CallSite site) {
  OpenFileSlot* slot = SlotOf(file);
  if (!slot || !slot->Buffer || count == 0) return WriteWholeBlock(file, buffer, count, site);
  BeforeTransfer(file, site);
  if (const int error = SettleBuffer(slot->HostFile, *slot->Buffer)) FailureStop(error, site);
  const Moved moved = WriteDirect(slot->HostFile, buffer, count);
  BufferMovedOnBy(*slot->Buffer, moved.Done);
  if (moved.Error) FailureStop(moved.Error, site);
  if (moved.Done < count) FailureStop(SHORT_WRITE_ERROR, site);
}
