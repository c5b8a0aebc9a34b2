// Reading a library's master index under the shared lock.
#include "library/index_read.h"

#include "platform/file.h"
#include "platform/file_lock.h"

FileHandle OpenAndReadIndex(const Str255& archive, std::int32_t indexPos, MasterIndex& index) {
  const FileHandle library = OpenFile(archive);
  LockFile(library, LockKind::Shared);
  SeekFile(library, static_cast<std::uint32_t>(indexPos));
  ReadWholeBlock(library, &index, MASTER_INDEX_SIZE);
  return library;
}
