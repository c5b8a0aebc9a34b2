// Extracting: one read of the master index, then every matching entry in index order
// is copied out through the copy buffer, each under the requested name. The library is
// shared-locked from its open to its close, so a run adding to it meanwhile is seen
// before or after its current file. Every output file is flushed to the device before it
// is closed, and its directory right after, so that a run that ended 0 has its output
// on the device.
#include "library/extract.h"

#include "library/block_copy.h"
#include "library/format.h"
#include "library/index_read.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_sync.h"
#include "platform/host_names.h"
#include "platform/run_end.h"
#include "platform/stop_context.h"

namespace {
bool Matches(const IndexEntry& entry, const EntryName& request) {
  return entry.Name == request.Name && entry.Ext == request.Ext;
}

// Copies Size bytes from the library's position to a new file under `name`. A negative
// Size, or data that ends before Size bytes came, is a short read (100): the entry
// cannot be written whole, and waiting for more would never end.
void CopyEntryOut(FileHandle library, std::int32_t indexPos, const IndexEntry& entry,
                  const Str255& name) {
  std::uint8_t copyBuffer[COPY_BLOCK];
  SeekFile(library, static_cast<std::uint32_t>(Add32(indexPos, entry.Offset.Get())));
  const std::int32_t size = entry.Size.Get();
  if (size < 0) FailureStop(SHORT_READ_ERROR, {});
  // One lookup of the output's name, for the check and the create alike.
  const ResolvedName output = ResolveName(name);
  RefuseSameFile(output, library);
  const FileHandle outputFile = CreateFile(output);
  std::int32_t copied = 0;
  (void)CopyBlocks(RunSession(), library, outputFile, size, copyBuffer, copied);
  if (copied < size) FailureStop(SHORT_READ_ERROR, {});
  SyncFile(outputFile);  // on the device before the run goes on to report success
  CloseFile(outputFile);
  SyncDirectoryOf(output);  // and so is the name, where the run made it
}
}  // namespace

void ExtractFile(Str255 archive, std::int32_t indexPos, Str255 fileName) {
  const Str255 name = UpperStr(fileName);
  WriteText("extracting ");
  WriteText(name);
  WriteText(" from ");
  WriteText(archive);
  WriteLine("...");

  MasterIndex index;
  const FileHandle library = OpenAndReadIndex(archive, indexPos, index);
  const EntryName request = SplitName(name);

  bool found = false;
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const IndexEntry& entry = index.Entry(n);
    if (!Matches(entry, request)) continue;
    found = true;
    WriteText("found at #");
    WriteNumber(n);
    WriteLine(": writing into file...");
    CopyEntryOut(library, indexPos, entry, name);
  }
  CloseFile(library);

  if (!found) {
    WriteText("nothing found matching ");
    WriteLine(name.View());
  }
}
