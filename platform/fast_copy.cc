// The fast copy's coordination with the open files' buffers: both ends settled before
// the host moves anything, and their tracked positions moved on with it.
#include "platform/fast_copy.h"

#include "platform/file_table.h"
#include "platform/interrupt.h"

namespace {
// The two ends of a fast copy: two different files, each of a slot of this run, their
// buffers settled so the host positions are the DOS positions.
bool ReadyForFastCopy(FileHandle from, FileHandle to) {
  OpenFileSlot* source = SlotOf(from);
  OpenFileSlot* target = SlotOf(to);
  if (!source || !target || !source->Identified || !target->Identified ||
      source->Identity == target->Identity)
    return false;
  for (OpenFileSlot* slot : {source, target})
    if (slot->Buffer && SettleBuffer(slot->HostFile, *slot->Buffer) != 0)
      return false;  // the block path reports it
  return true;
}

// Keeps a buffer's tracked host position (its alignment) with what the host moved.
void MovedOnBy(FileHandle file, std::uint32_t bytes) {
  OpenFileSlot* slot = SlotOf(file);
  if (slot && slot->Buffer) BufferMovedOnBy(*slot->Buffer, bytes);
}
}  // namespace

// Nothing here fails: what stops the host's moves is met, and reported, by the block path.
std::uint32_t CopyFast(FileHandle from, FileHandle to, std::uint32_t count) {
  CheckInterrupt();
  if (count == 0 || !ReadyForFastCopy(from, to)) return 0;
  std::uint32_t moved = 0;
  while (moved < count) {
    const HostIo io = Host.CopyRange(HostFileOf(from), HostFileOf(to), count - moved);
    if (io.Error == HOST_INTERRUPTED) {
      CheckInterrupt();
      continue;
    }
    if (io.Error != 0 || io.Done == 0) break;
    moved += static_cast<std::uint32_t>(io.Done);
    MovedOnBy(from, static_cast<std::uint32_t>(io.Done));
    MovedOnBy(to, static_cast<std::uint32_t>(io.Done));
    CheckInterrupt();
  }
  return moved;
}
