// The append at NextFree and the index write, in the order adding has always made them.
#include "library/append.h"

#include "library/block_copy.h"
#include "platform/file.h"
#include "platform/file_sync.h"
#include "platform/host_names.h"

namespace {
constexpr std::int64_t LARGEST_POSITION = INT32_MAX;

bool SeekToNextFree(Session& at, FileHandle library, const MasterIndex& index,
                    std::int32_t indexPos) {
  return SeekFile(at, library, static_cast<std::uint32_t>(Add32(indexPos, index.NextFree.Get())));
}
}  // namespace

bool HasRowFree(const MasterIndex& index) { return index.FileCount.Get() < MAX_ENTRIES; }

DataRoom RoomForStoring(const MasterIndex& index, std::int32_t indexPos, std::int64_t size) {
  const DataRoom room = RoomForData(index, indexPos, size);
  if (room != DataRoom::Free) return room;
  if (size > LARGEST_POSITION || size > LARGEST_POSITION - index.NextFree.Get())
    return DataRoom::Full;
  return DataRoom::Free;
}

bool StoreFile(Session& at, FileHandle library, const MasterIndex& index, std::int32_t indexPos,
               const std::string& sourcePath, OpenMode sourceMode,
               std::uint8_t (&buffer)[COPY_BLOCK], StoredData& stored) {
  stored = {DataRoom::Free, index.NextFree.Get(), 0};
  if (!SeekToNextFree(at, library, index, indexPos)) return false;
  // A search passes over the library by its name; a second name of it that the host
  // tells only from the open library (another drive on DOS) is refused here.
  if (!RefuseSameFile(at, {false, sourcePath}, library)) return false;
  FileHandle source = NO_FILE;
  if (!OpenHostFile(at, sourcePath, sourceMode, source)) return false;
  std::int64_t size = 0;
  bool done = FileSize(at, source, size);
  if (done) stored.Room = RoomForStoring(index, indexPos, size);
  if (done && stored.Room == DataRoom::Free)
    done = CopyBlocks(at, source, library, static_cast<std::int32_t>(size), buffer, stored.Size);
  if (!done) {
    (void)CloseFile(at, source);
    return false;
  }
  if (!CloseFile(at, source)) return false;
  // The data is on the device before any index records it.
  return stored.Room != DataRoom::Free || SyncFile(at, library);
}

bool StoreBytes(Session& at, FileHandle library, const MasterIndex& index, std::int32_t indexPos,
                const void* data, std::size_t size, StoredData& stored) {
  stored = {RoomForStoring(index, indexPos, static_cast<std::int64_t>(size)), index.NextFree.Get(),
            0};
  if (stored.Room != DataRoom::Free) return true;
  if (!SeekToNextFree(at, library, index, indexPos)) return false;
  const auto count = static_cast<std::uint32_t>(size);
  if (!WriteWholeBlock(at, library, data, count) || !SyncFile(at, library)) return false;
  stored.Size = static_cast<std::int32_t>(count);
  return true;
}

bool WriteIndexOnce(Session& at, FileHandle library, std::int32_t indexPos,
                    const MasterIndex& index, bool flush) {
  if (!SeekFile(at, library, static_cast<std::uint32_t>(indexPos))) return false;
  if (!WriteWholeBlockAtOnce(at, library, &index, MASTER_INDEX_SIZE)) return false;
  return !flush || SyncFile(at, library);
}
