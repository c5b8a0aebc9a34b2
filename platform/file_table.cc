// The handle table and the routing of each transfer through a buffer or straight.
#include "platform/file_table.h"

#include "platform/dos_error.h"
#include "platform/interrupt.h"

namespace {
// Slot i holds handle 5 + i, so the 15 slots give the handles 5 to 19.
constexpr FileHandle FIRST_FILE_HANDLE = 5;

// All zero bytes until start-up gives it its Ctrl-C check.
FileTable runFiles;

int RunFilesWriteOut(WriteOutMode mode) { return runFiles.WriteOutAll(mode); }
}  // namespace

FileTable& RunFiles() { return runFiles; }

void InitFiles() {
  // Until this is set, a transfer that a signal breaks off goes on without looking at Ctrl-C.
  runFiles.SetInterrupted(CheckInterrupt);
  RegisterFileWriteOut(RunFilesWriteOut);
}

void FileTable::ReleaseBuffer(OpenFileSlot& slot) {
  if (!slot.Buffer) return;
  GiveBackBuffer(*slot.Buffer);
  slot.Buffer = nullptr;
}

// Two handles on one file would each see the other's bytes late through their buffers,
// so every handle on a file opened twice goes unbuffered. A file whose identity the host
// cannot tell goes unbuffered too; DOS itself buffers nothing, so both are safe.
int FileTable::GiveBuffer(OpenFileSlot& slot) {
  // The first other slot with the same identity settles the matter: once two handles share a file
  // neither has a buffer, and the one left after a close does not get one back.
  for (OpenFileSlot& other : slots_) {
    if (&other == &slot || !other.InUse || !other.Identified || !slot.Identified ||
        !(other.Identity == slot.Identity))
      continue;
    if (other.Buffer) {
      // From here on the other handle transfers at the host's own position, so its waiting bytes
      // must be out and that position back at the DOS one before the buffer goes. On failure it
      // keeps its buffer and the new open fails.
      if (const int error = SettleBuffer(other.HostFile, *other.Buffer, onInterrupt_)) return error;
      ReleaseBuffer(other);
    }
    return 0;
  }
  if (!slot.Identified) return 0;
  // With both buffers taken the slot keeps its null Buffer, which is no error: its transfers go
  // straight to the host.
  for (FileBuffer& buffer : buffers_) {
    if (buffer.InUse) continue;
    StartUsingBuffer(buffer);
    slot.Buffer = &buffer;
    break;
  }
  return 0;
}

int FileTable::WriteOutAll(WriteOutMode mode) {
  int first = 0;
  for (OpenFileSlot& slot : slots_) {
    if (!slot.InUse) continue;
    if (slot.Buffer) {
      const int error = WriteOutPending(slot.HostFile, *slot.Buffer,
                                        mode == WriteOutMode::Checked ? onInterrupt_ : nullptr);
      // A failure does not end the loop, so the files after it are still written out. Results of
      // 0, 5 and 101 give 5.
      if (!first) first = error;
    }
    if (mode == WriteOutMode::Quiet) {
      // The handle is copied first because clearing the slot wipes it, and the buffer is released
      // before that because the slot holds the only pointer by which it is given back.
      const HostHandle host = slot.HostFile;
      ReleaseBuffer(slot);
      slot = {};
      (void)Host.Close(host);
    }
  }
  return first;
}

int FileTable::OpenCount() const {
  int open = 0;
  for (const OpenFileSlot& slot : slots_) open += slot.InUse ? 1 : 0;
  return open;
}

OpenFileSlot* FileTable::SlotOf(FileHandle file) {
  // Handle 5 gives index 0 and 19 gives 14. Handle 20 gives 15 and NO_FILE gives -6, both refused,
  // as are the standard handles with -5 and -4.
  const int index = file - FIRST_FILE_HANDLE;
  if (index < 0 || index >= FILE_SLOTS || !slots_[index].InUse) return nullptr;
  return &slots_[index];
}

HostHandle FileTable::HostFileOf(FileHandle file) {
  if (file == STANDARD_INPUT) return Host.Standard(StandardStream::Input);
  if (file == STANDARD_OUTPUT) return Host.Standard(StandardStream::Output);
  const OpenFileSlot* slot = SlotOf(file);
  return slot ? slot->HostFile : NO_HOST_HANDLE;
}

int FileTable::Track(HostHandle host, FileHandle& file) {
  for (int i = 0; i < FILE_SLOTS; ++i) {
    OpenFileSlot& slot = slots_[i];
    // The lowest free slot is taken, so the number of a closed file is soon given out again; a
    // handle kept past its close may then mean another file.
    if (slot.InUse) continue;
    slot = {};
    slot.InUse = true;
    slot.HostFile = host;
    // A failed Identify does not fail the open; it only leaves the file without a buffer.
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

int FileTable::Close(FileHandle file) {
  OpenFileSlot* slot = SlotOf(file);
  if (!slot) return INVALID_HANDLE;
  // A failed write-out does not keep the file open: the slot is freed and the host file closed all
  // the same, and the write's error is returned ahead of the close's.
  const int pending =
      slot->Buffer ? WriteOutPending(slot->HostFile, *slot->Buffer, onInterrupt_) : 0;
  const HostHandle host = slot->HostFile;
  ReleaseBuffer(*slot);
  *slot = {};
  const int closed = Host.Close(host);
  return pending ? pending : closed;
}

Moved FileTable::ReadAny(FileHandle file, void* buffer, std::uint32_t count) {
  const OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer)
    return ReadBuffered(slot->HostFile, *slot->Buffer, buffer, count, onInterrupt_);
  // Standard handles have no slot and come this way too, along with open files that have no
  // buffer.
  const HostHandle host = HostFileOf(file);
  if (host == NO_HOST_HANDLE) return {0, INVALID_HANDLE};
  return ReadDirect(host, buffer, count, onInterrupt_);
}

Moved FileTable::WriteAny(FileHandle file, const void* buffer, std::uint32_t count) {
  const OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer)
    return WriteBuffered(slot->HostFile, *slot->Buffer, buffer, count, onInterrupt_);
  const HostHandle host = HostFileOf(file);
  if (host == NO_HOST_HANDLE) return {0, INVALID_HANDLE};
  return WriteDirect(host, buffer, count, onInterrupt_);
}

int FileTable::WriteOut(FileHandle file) {
  const OpenFileSlot* slot = SlotOf(file);
  // A handle that is not open also gives 0 here, so a 0 does not show that the file is open.
  if (!slot || !slot->Buffer) return 0;
  return WriteOutPending(slot->HostFile, *slot->Buffer, onInterrupt_);
}

int FileTable::Settle(FileHandle file) {
  OpenFileSlot* slot = SlotOf(file);
  if (!slot || !slot->Buffer) return 0;
  return SettleBuffer(slot->HostFile, *slot->Buffer, onInterrupt_);
}

int FileTable::SeekHost(FileHandle file, std::uint32_t position) {
  OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) {
    // The waiting bytes belong at the old position, so they go out before the host seeks.
    if (const int error = WriteOutPending(slot->HostFile, *slot->Buffer, onInterrupt_))
      return error;
    EmptyBuffer(*slot->Buffer);  // the read-ahead is dropped: the host position is set anew
  }
  if (const int error = Host.Seek(HostFileOf(file), position, SeekFrom::Start, nullptr))
    return error;
  // The buffer learns the new position only once the host has moved there; after a failed seek it
  // stays empty and is told nothing.
  if (slot && slot->Buffer) BufferSeeked(*slot->Buffer, position);
  return 0;
}
