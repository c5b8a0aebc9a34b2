// Storing data in a library and recording it: the room checks, the append at NextFree,
// the flush of the data before any index records it, and the index written in one host
// write. The one copy of these rules: zdrtool's `a` and every edit of the library API
// store and record through here, under the library's exclusive lock.
//
// The order is the durability rule: Store* puts the bytes at IndexPos + NextFree and on
// the device; only then may the caller change the index in memory and WriteIndexOnce. A
// power cut in between leaves the old index, which never names the new bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "library/data_room.h"
#include "library/format.h"
#include "platform/file_handle.h"
#include "platform/host.h"
#include "platform/session.h"

// The index has a row left for one more entry (FileCount below 100).
bool HasRowFree(const MasterIndex& index);

// Where `size` bytes at NextFree would go: Free, Full (no room before the index or past
// the 32-bit positions), or Damaged (NextFree points at bytes in use).
DataRoom RoomForStoring(const MasterIndex& index, std::int32_t indexPos, std::int64_t size);

// What a store did: Stored with the bytes' Offset (NextFree, from IndexPos) and Size, or
// refused (Room says why) with nothing written.
struct StoredData {
  DataRoom Room = DataRoom::Free;
  std::int32_t Offset = 0;
  std::int32_t Size = 0;
};

// Copies the regular file at `sourcePath` (a host path as it stands; refused with 5 where
// it is the library itself, whatever name leads there) to NextFree and flushes the
// library. The source is opened (zdrtool's `a` for reading and writing, as it always has,
// which refuses a read-only file; a program for reading only), sized and closed here.
// The bytes stored are fewer than its size only where it shrank meanwhile.
[[nodiscard]] bool StoreFile(Session& at, FileHandle library, const MasterIndex& index,
                             std::int32_t indexPos, const std::string& sourcePath,
                             OpenMode sourceMode, std::uint8_t (&buffer)[COPY_BLOCK],
                             StoredData& stored);

// The same for bytes in memory.
[[nodiscard]] bool StoreBytes(Session& at, FileHandle library, const MasterIndex& index,
                              std::int32_t indexPos, const void* data, std::size_t size,
                              StoredData& stored);

// Writes `index` at IndexPos in one host write, so a cut-off run leaves it whole, old or
// new; `flush` puts it on the device too (an earlier index of a run goes there with the
// next file's data flush).
[[nodiscard]] bool WriteIndexOnce(Session& at, FileHandle library, std::int32_t indexPos,
                                  const MasterIndex& index, bool flush);
