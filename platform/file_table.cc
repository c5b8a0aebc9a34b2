// The handle table and the routing of each transfer through a buffer or straight.
#include "platform/file_table.h"

#include "platform/dos_error.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

namespace {
// DOS numbers handles 0 to 4 for its standard devices and gives a program 20 in all.
constexpr FileHandle FIRST_FILE_HANDLE = 5;
constexpr int FILE_SLOTS = 15;

OpenFileSlot slots[FILE_SLOTS];

void ReleaseBuffer(OpenFileSlot& slot) {
  if (!slot.Buffer) return;
  GiveBackBuffer(*slot.Buffer);
  slot.Buffer = nullptr;
}

// Two handles on one file would each see the other's bytes late through their buffers,
// so every handle on a file opened twice goes unbuffered. A file whose identity the host
// cannot tell goes unbuffered too; DOS itself buffers nothing, so both are safe.
int GiveBuffer(OpenFileSlot& slot) {
  for (OpenFileSlot& other : slots) {
    if (&other == &slot || !other.InUse || !other.Identified || !slot.Identified ||
        !(other.Identity == slot.Identity))
      continue;
    if (other.Buffer) {
      if (const int error = SettleBuffer(other.HostFile, *other.Buffer)) return error;
      ReleaseBuffer(other);
    }
    return 0;
  }
  if (!slot.Identified) return 0;
  slot.Buffer = TakeBuffer();
  return 0;
}

// The run's ending: the normal end writes out what waits and reports a failure; an
// ending with an earlier status writes out what it can and releases every file.
int FilesWriteOut(WriteOutMode mode) {
  int first = 0;
  for (OpenFileSlot& slot : slots) {
    if (!slot.InUse) continue;
    if (slot.Buffer) {
      const int error = WriteOutPending(slot.HostFile, *slot.Buffer,
                                        mode == WriteOutMode::Checked ? CheckInterrupt : nullptr);
      if (!first) first = error;
    }
    if (mode == WriteOutMode::Quiet) {
      const HostHandle host = slot.HostFile;
      ReleaseBuffer(slot);
      slot = {};
      (void)Host.Close(host);
    }
  }
  return first;
}
}  // namespace

void InitFiles() { RegisterFileWriteOut(FilesWriteOut); }

OpenFileSlot* SlotOf(FileHandle file) {
  const int index = file - FIRST_FILE_HANDLE;
  if (index < 0 || index >= FILE_SLOTS || !slots[index].InUse) return nullptr;
  return &slots[index];
}

HostHandle HostFileOf(FileHandle file) {
  if (file == STANDARD_INPUT) return Host.Standard(StandardStream::Input);
  if (file == STANDARD_OUTPUT) return Host.Standard(StandardStream::Output);
  const OpenFileSlot* slot = SlotOf(file);
  return slot ? slot->HostFile : NO_HOST_HANDLE;
}

int TrackOpenedFile(HostHandle host, FileHandle& file) {
  for (int i = 0; i < FILE_SLOTS; ++i) {
    OpenFileSlot& slot = slots[i];
    if (slot.InUse) continue;
    slot = {};
    slot.InUse = true;
    slot.HostFile = host;
    slot.Identified = Host.Identify(host, &slot.Identity) == 0;
    if (const int error = GiveBuffer(slot)) {
      slot = {};
      return error;
    }
    file = FIRST_FILE_HANDLE + i;
    return 0;
  }
  return TOO_MANY_OPEN_FILES;
}

int CloseHostFile(FileHandle file) {
  OpenFileSlot* slot = SlotOf(file);
  if (!slot) return INVALID_HANDLE;
  const int pending =
      slot->Buffer ? WriteOutPending(slot->HostFile, *slot->Buffer, CheckInterrupt) : 0;
  const HostHandle host = slot->HostFile;
  ReleaseBuffer(*slot);
  *slot = {};
  const int closed = Host.Close(host);
  return pending ? pending : closed;
}

Moved ReadAny(FileHandle file, void* buffer, std::uint32_t count) {
  const OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) return ReadBuffered(slot->HostFile, *slot->Buffer, buffer, count);
  const HostHandle host = HostFileOf(file);
  if (host == NO_HOST_HANDLE) return {0, INVALID_HANDLE};
  return ReadDirect(host, buffer, count);
}

Moved WriteAny(FileHandle file, const void* buffer, std::uint32_t count) {
  const OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) return WriteBuffered(slot->HostFile, *slot->Buffer, buffer, count);
  const HostHandle host = HostFileOf(file);
  if (host == NO_HOST_HANDLE) return {0, INVALID_HANDLE};
  return WriteDirect(host, buffer, count);
}

int WriteOutFile(FileHandle file) {
  const OpenFileSlot* slot = SlotOf(file);
  if (!slot || !slot->Buffer) return 0;
  return WriteOutPending(slot->HostFile, *slot->Buffer, CheckInterrupt);
}

int SeekHost(FileHandle file, std::uint32_t position) {
  OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) {
    if (const int error = WriteOutPending(slot->HostFile, *slot->Buffer, CheckInterrupt))
      return error;
    EmptyBuffer(*slot->Buffer);  // the read-ahead is dropped: the host position is set anew
  }
  if (const int error = Host.Seek(HostFileOf(file), position, SeekFrom::Start, nullptr))
    return error;
  if (slot && slot->Buffer) BufferSeeked(*slot->Buffer, position);
  return 0;
}
