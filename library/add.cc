// Adding: each file opens the library afresh, appends its bytes at NextFree and writes
// the master index back, so the library on disk is complete after every file. The
// index is rewritten only once the data is wholly stored: a failure before that leaves
// the recorded state as it was before this file. From its open to its close the library
// is locked for this run alone, so runs that add at the same time take turns file by
// file, and a listing or extraction sees it before or after a file, never in between.
// Each file's data is flushed to the device before the index that records it is
// written, and the run's last index before its total is reported, so a power cut never
// leaves an entry whose bytes are not the file's, and a run that ended 0 is on the device.
#include "library/add.h"

#include <cstdint>
#include <optional>

#include "library/block_copy.h"
#include "library/data_room.h"
#include "library/format.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/file_sync.h"
#include "platform/host_names.h"
#include "platform/run_end.h"
#include "platform/stop_context.h"
#include "platform/whole_file.h"
#include "platform/wildcard_search.h"

namespace {
struct TerminalNotice final : DirectoryWaitNotice {
  void WaitingForDirectoryLock() override { WriteTerminalNote(" [waiting for the directory's lock]"); }
} notice;

// Report every kind of entry; only an attribute byte of exactly DIRECTORY_ATTR is skipped.
constexpr std::uint8_t SEARCH_ATTR_MASK = 0x3F;
// A library that cannot take a file (full, or damaged) ends the run with this status,
// after its message.
constexpr int LIBRARY_FULL_STATUS = 1;
constexpr std::int64_t LARGEST_POSITION = INT32_MAX;

// What one `a` run works with: the library's name and IndexPos, the one master index in
// memory (loaded afresh for every file), and the copy buffer.
struct AddRun {
  Str255 Archive;
  std::int32_t IndexPos = 0;
  MasterIndex Index;
  std::uint8_t CopyBuffer[COPY_BLOCK];
};

[[noreturn]] void RefuseLibraryFull() {
  WriteLine(" -library full");
  EndRun(LIBRARY_FULL_STATUS);
}

// A NextFree that points at bytes in use: adding would overwrite them.
[[noreturn]] void RefuseLibraryDamaged() {
  WriteLine(" -library damaged");
  EndRun(LIBRARY_FULL_STATUS);
}

// A library that is not there, or that may not be opened, is made anew (for one that
// may not be opened the create fails too, and says so). Any other failure, such as a
// device error, says nothing of the file: creating it then could cut a library that is
// there, so it ends the run instead.
bool MakesNewLibrary(int openError) { return LeadsNowhereReachable(openError); }

// A library's handle, and whether this run has just made it (it then holds only the
// bytes a new library starts with).
struct OpenedLibrary {
  FileHandle Handle = NO_FILE;
  bool Made = false;
};

// The bytes a new library starts with: the default index at position 0 and, where
// IndexPos is not 0, a second copy where a read of the index at IndexPos stops in a file
// that holds only the first: IndexPos itself, or the first copy's end where IndexPos lies
// inside it. Written before the library is named, the second copy means a new library is
// never there without its index at IndexPos. Returns how many pieces there are.
std::size_t NewLibraryPieces(std::int32_t indexPos, FilePiece (&pieces)[2]) {
  pieces[0] = {0, &DefaultIndex(), MASTER_INDEX_SIZE};
  if (indexPos == 0) return 1;
  const std::uint32_t at = static_cast<std::uint32_t>(indexPos);
  pieces[1] = {at < MASTER_INDEX_SIZE ? MASTER_INDEX_SIZE : at, &DefaultIndex(), MASTER_INDEX_SIZE};
  return 2;
}

OpenedLibrary LockedLibrary(FileHandle library) {
  LockFile(library, LockKind::Exclusive);
  return {library, false};
}

// A library found or made under its directory's lock, where its name finally leads, and
// what is still to be done to it once that lock is let go.
struct NamedLibrary {
  enum class Next {
    Nothing,          // made whole, already locked
    Lock,             // there already (or made by another run meanwhile)
    LockAndGiveIndex  // made the plain way: new only if still empty under the lock
  };
  FileHandle Handle;
  Next Then;
  ResolvedName Where;
};

// The plain way, where a library cannot appear whole: made without cutting it and only
// then, under the lock, found new (empty) or made by another run meanwhile, whose first
// file a cut would wipe out. A run that opens the empty file in between (before its
// maker locked it) takes it for an empty library and writes it a master index itself.
NamedLibrary MakeLibraryPlainly(const ResolvedName& archive) {
  const OpenAttempt made = TryCreateOrOpenFile(archive);
  if (made.Handle == NO_FILE) {
    WriteText(" [new file]");
    FailureStop(made.Error, {});
  }
  return {made.Handle, NamedLibrary::Next::LockAndGiveIndex, archive};
}

OpenedLibrary LockedWithIndex(const NamedLibrary& made, std::int32_t indexPos) {
  LockFile(made.Handle, LockKind::Exclusive);
  if (FileSize(made.Handle) != 0) return {made.Handle, false};
  WriteText(" [new file]");
  FilePiece pieces[2];
  const std::size_t count = NewLibraryPieces(indexPos, pieces);
  for (std::size_t i = 0; i < count; ++i) {
    SeekFile(made.Handle, pieces[i].Position);
    WriteWholeBlock(made.Handle, pieces[i].Data, pieces[i].Count);
  }
  SyncFile(made.Handle);
  SyncDirectoryOf(made.Where);
  return {made.Handle, true};
}

// Makes a new library, or opens the one another run made meanwhile. A new library
// appears with its index and already locked, so another run never finds it empty: when
// two runs make one at once, one makes it and the other adds to it.
NamedLibrary CreateLibrary(const ResolvedName& archive, std::int32_t indexPos) {
  FilePiece pieces[2];
  const std::size_t count = NewLibraryPieces(indexPos, pieces);
  const WholeFileAttempt whole =
      archive.Standard ? WholeFileAttempt{} : TryCreateWholeLocked(RunSession(), archive.Path, pieces, count);
  if (whole.Outcome == WholeFileOutcome::Failed) FailureStop(whole.Error, {});
  if (whole.Outcome == WholeFileOutcome::Made) {
    WriteText(" [new file]");
    SyncDirectoryOf(archive);  // the library's bytes are on the device; now its name
    return {whole.Handle, NamedLibrary::Next::Nothing, archive};
  }
  if (whole.Outcome == WholeFileOutcome::NameTaken) {
    // Made by another run meanwhile; a name that leads nowhere (a link made meanwhile) is
    // made the plain way, through the link.
    const OpenAttempt again = TryOpenFile(archive);
    if (again.Handle != NO_FILE) return {again.Handle, NamedLibrary::Next::Lock, archive};
    if (!MakesNewLibrary(again.Error)) FailureStop(again.Error, {});
  }
  return MakeLibraryPlainly(archive);
}

// The name is looked up again, and the library made, under the lock of the directory
// where the name finally leads (through links): another run that names it in another
// letter case or through another link meanwhile finds the one library, never makes a
// second. That lock guards the making of a name only, so it is let go (at the return)
// before any wait for the library's own lock, which another run may hold for a whole
// file's step.
NamedLibrary FindOrMakeLibrary(const Str255& name, const ResolvedName& archive,
                               std::int32_t indexPos) {
  DirectoryLock naming;
  (void)naming.Take(RunSession().Context, WhereNameLeads(archive), notice);
  const ResolvedName again = WhereNameLeads(ResolveName(name));
  const OpenAttempt made = TryOpenFile(again);
  if (made.Handle != NO_FILE) {
    (void)naming.Release(RunSession().Context);
    return {made.Handle, NamedLibrary::Next::Lock, again};
  }
  if (!MakesNewLibrary(made.Error)) FailureStop(made.Error, {});
  NamedLibrary named = CreateLibrary(again, indexPos);
  (void)naming.Release(RunSession().Context);
  return named;
}

// Opens the library and locks it, making it when it cannot be opened.
OpenedLibrary OpenOrCreateLibrary(const Str255& name, const ResolvedName& archive,
                                  std::int32_t indexPos) {
  const OpenAttempt opened = TryOpenFile(archive);
  if (opened.Handle != NO_FILE) return LockedLibrary(opened.Handle);
  if (!MakesNewLibrary(opened.Error)) FailureStop(opened.Error, {});
  const NamedLibrary named = FindOrMakeLibrary(name, archive, indexPos);
  switch (named.Then) {
    case NamedLibrary::Next::Nothing:
      return {named.Handle, true};
    case NamedLibrary::Next::Lock:
      return LockedLibrary(named.Handle);
    case NamedLibrary::Next::LockAndGiveIndex:
      return LockedWithIndex(named, indexPos);
  }
  return {named.Handle, false};
}

// The index a library starts from where it had none at IndexPos: the default one, with
// its data right behind IndexPos + 2437.
void StartFromDefaultIndex(AddRun& run) {
  run.Index = DefaultIndex();
  run.Index.NextFree.Set(Add32(run.IndexPos, static_cast<std::int32_t>(MASTER_INDEX_SIZE)));
}

// Loads the master index at IndexPos; where the file ends before a whole one, a default
// one is written where the read stopped. A library this run has just made already holds
// that copy, so it is not read. A read error is a failure stop: writing a default index
// then would cover a real one.
void LoadOrRecoverIndex(const OpenedLibrary& library, AddRun& run) {
  if (library.Made) return StartFromDefaultIndex(run);
  SeekFile(library.Handle, static_cast<std::uint32_t>(run.IndexPos));
  if (ReadBlock(library.Handle, &run.Index, MASTER_INDEX_SIZE) == MASTER_INDEX_SIZE) return;
  WriteWholeBlockAtOnce(library.Handle, &DefaultIndex(), MASTER_INDEX_SIZE);
  StartFromDefaultIndex(run);
}

// A library that takes no more is closed before the run ends; the index the run's
// previous file wrote is flushed first, as at the run's normal end.
void CloseRefusedLibrary(FileHandle library) {
  SyncFile(library);
  CloseFile(library);
}

// One file's step: open the library, load its index, append the file at NextFree,
// flush it, rewrite the index, close. The file is opened where the search found it; the
// row and the progress line hold its bare name. `libraryName` is the library's name as
// looked up for this file. The index of the run's last file is flushed too; an earlier
// one goes to the device with the next file's data.
void AddFile(AddRun& run, const SearchEntry& found, const ResolvedName& libraryName,
             bool lastFile) {
  const Str255& archive = run.Archive;
  MasterIndex& index = run.Index;
  const Str255 fileName = UpperStr(found.Name);
  WriteText("adding ");
  WriteForeignText(fileName);
  WriteText(" to ");
  WriteText(archive);

  const OpenedLibrary opened = OpenOrCreateLibrary(archive, libraryName, run.IndexPos);
  const FileHandle library = opened.Handle;
  LoadOrRecoverIndex(opened, run);
  if (index.FileCount.Get() >= MAX_ENTRIES) {
    CloseRefusedLibrary(library);
    RefuseLibraryFull();
  }

  const std::uint16_t n = static_cast<std::uint16_t>(index.FileCount.Get() + 1);
  IndexEntry& row = index.Entry(n);
  const EntryName entryName = SplitName(fileName);
  row.Name.Assign(entryName.Name.View());
  row.Ext.Assign(entryName.Ext.View());
  const std::int32_t nextFree = index.NextFree.Get();
  row.Offset.Set(nextFree);
  SeekFile(library, static_cast<std::uint32_t>(Add32(run.IndexPos, nextFree)));

  // The search passed over the library by its name; a second name of it that the host
  // tells only from the open library (another drive on DOS) is refused here.
  RefuseSameFile({false, found.HostPath}, library);
  const FileHandle source = OpenFoundFile(found.HostPath);
  const std::int64_t size = FileSize(source);
  const DataRoom room = RoomForData(index, run.IndexPos, size);
  if (room != DataRoom::Free || size > LARGEST_POSITION || size > LARGEST_POSITION - nextFree) {
    CloseFile(source);
    CloseRefusedLibrary(library);
    if (room == DataRoom::Damaged) RefuseLibraryDamaged();
    RefuseLibraryFull();
  }
  std::int32_t stored = 0;
  (void)CopyBlocks(RunSession(), source, library, static_cast<std::int32_t>(size), run.CopyBuffer,
                   stored);
  CloseFile(source);
  // The data is on the device before any index records it. The flush cannot wait to
  // serve several files: each " -OK" stands for an index already written, and comes
  // before the next file's line.
  SyncFile(library);

  row.Size.Set(stored);
  index.FileCount.Set(n);
  index.NextFree.Set(nextFree + stored);
  SeekFile(library, static_cast<std::uint32_t>(run.IndexPos));
  WriteWholeBlockAtOnce(library, &index, MASTER_INDEX_SIZE);
  if (lastFile) SyncFile(library);
  CloseFile(library);
  WriteLine(" -OK");
}
}  // namespace

void AddFiles(Str255 archive, std::int32_t indexPos, Str255 mask) {
  std::int32_t added = 0;
  AddRun run;
  run.Archive = archive;
  run.IndexPos = indexPos;
  WildcardSearch search;
  // Each file is added once the next one to add is known, so that the last one's step
  // knows it is the last.
  std::optional<SearchEntry> waiting;
  for (bool more = search.FindFirst(mask, SEARCH_ATTR_MASK) == SearchOutcome::Found; more;
       more = search.FindNext()) {
    const SearchEntry& entry = search.Entry();
    if (entry.Attr == DIRECTORY_ATTR) continue;
    // The library's name is looked up once for each file: for this check, and to open or
    // make the library for the file waiting before it (which the file before that may
    // have made).
    const ResolvedName library = ResolveName(archive);
    // The library is never added to itself, whatever names or links lead to it.
    if (IsSameFile(entry.HostPath, library)) continue;
    if (waiting) AddFile(run, *waiting, library, false);
    waiting = entry;
    ++added;
  }
  if (waiting) AddFile(run, *waiting, ResolveName(archive), true);
  WriteLine();
  WriteNumber(added);
  WriteLine(" file(s) added.");
}
