// The fast copy's coordination with the open files' buffers: both ends settled before
// the host moves anything, and their tracked positions moved on with it.
#include "platform/fast_copy.h"

#include "platform/file_table.h"

namespace {
// The two ends of a fast copy: two different files, each of a slot of this run, their
// buffers settled so the host positions are the DOS positions.
bool ReadyForFastCopy(FileTable& files, FileHandle from, FileHandle to) {
  OpenFileSlot* source = files.SlotOf(from);
  OpenFileSlot* target = files.SlotOf(to);
  if (!source || !target || !source->Identified || !target->Identified ||
      source->Identity == target->Identity)
    return false;
  for (OpenFileSlot* slot : {source, target})
    if (slot->Buffer && SettleBuffer(slot->HostFile, *slot->Buffer, files.Interrupted()) != 0)
      return false;  // the block path reports it
  return true;
}

// Keeps a buffer's tracked host position (its alignment) with what the host moved.
void MovedOnBy(FileTable& files, FileHandle file, std::uint32_t bytes) {
  OpenFileSlot* slot = files.SlotOf(file);
  if (slot && slot->Buffer) BufferMovedOnBy(*slot->Buffer, bytes);
}
}  // namespace

// Nothing here fails: what stops the host's moves is met, and reported, by the block path.
bool CopyFast(Session& at, FileHandle from, FileHandle to, std::uint32_t count,
              std::uint32_t& moved) {
  moved = 0;
  if (!MayGoOn(at.Context, {})) return false;
  if (count == 0 || !ReadyForFastCopy(at.Files, from, to)) return true;
  while (moved < count) {
    const HostIo io =
        Host.CopyRange(at.Files.HostFileOf(from), at.Files.HostFileOf(to), count - moved);
    if (io.Error == HOST_INTERRUPTED) {
      if (!MayGoOn(at.Context, {})) return false;
      continue;
    }
    if (io.Error != 0 || io.Done == 0) break;
    moved += static_cast<std::uint32_t>(io.Done);
    MovedOnBy(at.Files, from, static_cast<std::uint32_t>(io.Done));
    MovedOnBy(at.Files, to, static_cast<std::uint32_t>(io.Done));
    if (!MayGoOn(at.Context, {})) return false;
  }
  return true;
}
