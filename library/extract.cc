// Writing entries out: the entry's bytes copied from its position to a new file, which is
// flushed before it is closed and its name's directory right after.
#include "library/extract.h"

#include "library/block_copy.h"
#include "library/format.h"
#include "library/library_file.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_sync.h"
#include "platform/host_names.h"

namespace {
bool Matches(const IndexEntry& entry, const EntryName& request) {
  return entry.Name == request.Name && entry.Ext == request.Ext;
}

bool CreateOutput(Session& at, const ResolvedName& output, FileHandle& file) {
  if (output.Standard) {
    file = STANDARD_OUTPUT;
    return true;
  }
  return OpenHostFile(at, output.Path, OpenMode::CreateOrCut, file);
}

// Copies Size bytes from the library's position to a new file under `name`. A negative
// Size, or data that ends before Size bytes came, is a short read (100): the entry
// cannot be written whole, and waiting for more would never end.
bool CopyEntryOut(Session& at, FileHandle library, std::int32_t indexPos, const IndexEntry& entry,
                  const Str255& name) {
  std::uint8_t copyBuffer[COPY_BLOCK];
  if (!SeekFile(at, library, static_cast<std::uint32_t>(Add32(indexPos, entry.Offset.Get()))))
    return false;
  const std::int32_t size = entry.Size.Get();
  if (size < 0) return Failed(at.Context, SHORT_READ_ERROR, {});
  // One lookup of the output's name, for the check and the create alike.
  ResolvedName output;
  if (!ResolveName(at.Context, name, output)) return false;
  if (!RefuseSameFile(at, output, library)) return false;
  FileHandle outputFile = NO_FILE;
  if (!CreateOutput(at, output, outputFile)) return false;
  std::int32_t copied = 0;
  bool done = CopyBlocks(at, library, outputFile, size, copyBuffer, copied);
  if (done && copied < size) done = Failed(at.Context, SHORT_READ_ERROR, {});
  // On the device before the run goes on to report success.
  if (done) done = SyncFile(at, outputFile);
  if (!done) {
    (void)CloseFile(at, outputFile);
    return false;
  }
  if (!CloseFile(at, outputFile)) return false;
  // And so is the name, where the run made it.
  if (output.Standard) return MayGoOn(at.Context, {});
  return SyncDirectoryOf(at.Context, output.Path);
}
}  // namespace

bool ExtractEntries(Session& at, const LibraryName& library, std::int32_t indexPos,
                    const Str255& name, ExtractObserver& observer, bool& found) {
  found = false;
  ResolvedName where;
  if (!library.LookUp(at.Context, where)) return false;
  MasterIndex index;
  FileHandle handle = NO_FILE;
  if (!OpenAndReadIndex(at, where, indexPos, index, handle)) return false;
  const EntryName request = SplitName(name);

  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const IndexEntry& entry = index.Entry(n);
    if (!Matches(entry, request)) continue;
    found = true;
    observer.Found(n);
    if (!CopyEntryOut(at, handle, indexPos, entry, name)) {
      (void)CloseFile(at, handle);
      return false;
    }
  }
  return CloseFile(at, handle);
}
