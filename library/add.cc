// One file's step of adding, on the library layer's one copy of each rule: the
// new-library protocol and the index load (library_file), the room checks, the append and
// its flush before the index that records it, and the index written at once (append).
// Each file's data is flushed to the device before the index that records it is written,
// and the run's last index before its total is reported, so a power cut never leaves an
// entry whose bytes are not the file's, and a run that ended 0 is on the device.
#include "library/add.h"

#include "library/append.h"
#include "library/library_file.h"
#include "platform/file.h"
#include "platform/file_sync.h"

namespace {
// A library that cannot take a file (full, or damaged) ends zdrtool's run with this
// status, after the observer's message.
constexpr int LIBRARY_REFUSED = 1;

// A library that takes no more is closed before the refusal is told; the index the
// run's previous file wrote is flushed first, as at the run's normal end.
bool Refuse(Session& at, FileHandle library, AddObserver& observer, DataRoom why) {
  if (!SyncFile(at, library) || !CloseFile(at, library)) return false;
  observer.Refused(why);
  return Failed(at.Context, {LIBRARY_REFUSED, FailureKind::Refused, {}});
}

bool Abandon(Session& at, FileHandle library) {
  (void)CloseFile(at, library);
  return false;
}
}  // namespace

bool AddFile(Session& at, AddRun& run, AddObserver& observer, const FileToAdd& file,
             const ResolvedName& where, bool lastFile) {
  MasterIndex& index = run.Index;
  const Str255 fileName = UpperStr(file.Name);
  observer.Adding(fileName);

  OpenedLibrary opened;
  if (!OpenOrCreateLibrary(at, run.Name, where, run.IndexPos, run.Options, observer, opened))
    return false;
  const FileHandle library = opened.Handle;
  if (!LoadOrRecoverIndex(at, opened, run.IndexPos, run.Options, index))
    return Abandon(at, library);
  if (!HasRowFree(index)) return Refuse(at, library, observer, DataRoom::Full);

  const std::uint16_t n = static_cast<std::uint16_t>(index.FileCount.Get() + 1);
  IndexEntry& row = index.Entry(n);
  const EntryName entryName = SplitName(fileName);
  row.Name.Assign(entryName.Name.View());
  row.Ext.Assign(entryName.Ext.View());
  row.Offset.Set(index.NextFree.Get());
  StoredData stored;
  if (!StoreFile(at, library, index, run.IndexPos, file.HostPath, OpenMode::ExistingFile,
                 run.CopyBuffer, stored))
    return Abandon(at, library);
  if (stored.Room != DataRoom::Free) return Refuse(at, library, observer, stored.Room);

  // The flush of the data cannot wait to serve several files: each step's end stands for
  // an index already written, and comes before the next file's step.
  row.Size.Set(stored.Size);
  index.FileCount.Set(n);
  index.NextFree.Set(stored.Offset + stored.Size);
  if (!WriteIndexOnce(at, library, run.IndexPos, index, lastFile)) return Abandon(at, library);
  if (!CloseFile(at, library)) return false;
  observer.Added();
  return true;
}
