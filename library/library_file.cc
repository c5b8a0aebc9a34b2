// The new-library protocol and the reading of a library's index, in the order a run has
// always taken these steps: each step's host calls, console texts (through the observer)
// and failures come where they always came.
#include "library/library_file.h"

#include "library/new_library_pieces.h"
#include "platform/directory_lock.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/file_sync.h"
#include "platform/host_constants.h"
#include "platform/host_names.h"
#include "platform/whole_file.h"

namespace {
// A library that is not there, or that may not be opened, is made anew (for one that
// may not be opened the create fails too, and says so). Any other failure, such as a
// device error, says nothing of the file: creating it then could cut a library that is
// there, so it is the failure instead.
bool MakesNewLibrary(int openError) { return LeadsNowhereReachable(openError); }

// What the protocol works with: the session, the library's name and IndexPos, the
// options and the observer.
struct Protocol {
  Session& At;
  const LibraryName& Name;
  std::int32_t IndexPos;
  const LibraryOptions& Options;
  NewLibraryObserver& Observer;
};

bool LockedLibrary(Session& at, FileHandle handle, OpenedLibrary& library) {
  if (!LockFile(at, handle, LockKind::Exclusive)) return false;
  library = {handle, false};
  return true;
}

// A library found or made under its directory's lock, where its name finally leads, and
// what is still to be done to it once that lock is let go.
struct NamedLibrary {
  enum class Next {
    Nothing,          // made whole, already locked
    Lock,             // there already (or made by another run meanwhile)
    LockAndGiveIndex  // made the plain way: new only if still empty under the lock
  };
  FileHandle Handle = NO_FILE;
  Next Then = Next::Nothing;
  ResolvedName Where;
};

// Opens the file `where` leads to (a standard handle for the empty name): false when
// stopped, the open's own error in `attempt`.
bool TryOpen(Session& at, const ResolvedName& where, OpenMode mode, OpenAttempt& attempt) {
  if (where.Standard) {
    attempt = {mode == OpenMode::Existing ? STANDARD_INPUT : STANDARD_OUTPUT, 0};
    return true;
  }
  return TryOpenHostFile(at, where.Path, mode, attempt);
}

// The plain way, where a library cannot appear whole: made without cutting it and only
// then, under the lock, found new (empty) or made by another run meanwhile, whose first
// file a cut would wipe out. A run that opens the empty file in between (before its
// maker locked it) takes it for an empty library and writes it a master index itself.
bool MakeLibraryPlainly(const Protocol& p, const ResolvedName& archive, NamedLibrary& named) {
  OpenAttempt made;
  if (!TryOpen(p.At, archive, OpenMode::CreateOrKeep, made)) return false;
  if (made.Handle == NO_FILE) {
    p.Observer.MakingNewLibrary();
    return Failed(p.At.Context, made.Error, {});
  }
  named = {made.Handle, NamedLibrary::Next::LockAndGiveIndex, archive};
  return true;
}

bool LockedWithIndex(const Protocol& p, const NamedLibrary& made, OpenedLibrary& library) {
  Session& at = p.At;
  if (!LockFile(at, made.Handle, LockKind::Exclusive)) return false;
  std::int64_t size = 0;
  if (!FileSize(at, made.Handle, size)) return false;
  if (size != 0) {
    library = {made.Handle, false};
    return true;
  }
  p.Observer.MakingNewLibrary();
  FilePiece pieces[2];
  const std::size_t count = NewLibraryPieces(p.IndexPos, p.Options, pieces);
  for (std::size_t i = 0; i < count; ++i) {
    if (!SeekFile(at, made.Handle, pieces[i].Position)) return false;
    if (!WriteWholeBlock(at, made.Handle, pieces[i].Data, pieces[i].Count)) return false;
  }
  if (!SyncFile(at, made.Handle)) return false;
  if (!made.Where.Standard && !SyncDirectoryOf(at.Context, made.Where.Path)) return false;
  library = {made.Handle, true};
  return true;
}

// Makes a new library, or opens the one another run made meanwhile. A new library
// appears with its index and already locked, so another run never finds it empty: when
// two runs make one at once, one makes it and the other adds to it.
bool CreateLibrary(const Protocol& p, const ResolvedName& archive, NamedLibrary& named) {
  FilePiece pieces[2];
  const std::size_t count = NewLibraryPieces(p.IndexPos, p.Options, pieces);
  const WholeFileAttempt whole = archive.Standard
                                     ? WholeFileAttempt{}
                                     : TryCreateWholeLocked(p.At, archive.Path, pieces, count);
  if (whole.Outcome == WholeFileOutcome::Stopped) return false;
  if (whole.Outcome == WholeFileOutcome::Failed) return Failed(p.At.Context, whole.Error, {});
  if (whole.Outcome == WholeFileOutcome::Made) {
    p.Observer.MakingNewLibrary();
    // The library's bytes are on the device; now its name.
    if (!SyncDirectoryOf(p.At.Context, archive.Path)) {
      (void)CloseFile(p.At, whole.Handle);
      return false;
    }
    named = {whole.Handle, NamedLibrary::Next::Nothing, archive};
    return true;
  }
  if (whole.Outcome == WholeFileOutcome::NameTaken) {
    // Made by another run meanwhile; a name that leads nowhere (a link made meanwhile) is
    // made the plain way, through the link.
    OpenAttempt again;
    if (!TryOpen(p.At, archive, OpenMode::Existing, again)) return false;
    if (again.Handle != NO_FILE) {
      named = {again.Handle, NamedLibrary::Next::Lock, archive};
      return true;
    }
    if (!MakesNewLibrary(again.Error)) return Failed(p.At.Context, again.Error, {});
  }
  return MakeLibraryPlainly(p, archive, named);
}

// Under the directory's lock: the name looked up again where it finally leads, and the
// library opened or made there.
bool FindOrMakeUnderLock(const Protocol& p, NamedLibrary& named) {
  ResolvedName again;
  if (!p.Name.LookUp(p.At.Context, again)) return false;
  if (!WhereNameLeads(p.At.Context, again)) return false;
  OpenAttempt made;
  if (!TryOpen(p.At, again, OpenMode::Existing, made)) return false;
  if (made.Handle != NO_FILE) {
    named = {made.Handle, NamedLibrary::Next::Lock, again};
    return true;
  }
  if (!MakesNewLibrary(made.Error)) return Failed(p.At.Context, made.Error, {});
  return CreateLibrary(p, again, named);
}

// The name is looked up again, and the library made, under the lock of the directory
// where the name finally leads (through links): another run that names it in another
// letter case or through another link meanwhile finds the one library, never makes a
// second. That lock guards the making of a name only, so it is let go before any wait
// for the library's own lock, which another run may hold for a whole file's step.
bool FindOrMakeLibrary(const Protocol& p, const ResolvedName& archive, NamedLibrary& named) {
  ResolvedName leads = archive;
  if (!WhereNameLeads(p.At.Context, leads)) return false;
  DirectoryLock naming;
  if (!naming.Take(p.At.Context, leads, p.Observer)) return false;
  const bool found = FindOrMakeUnderLock(p, named);
  if (!naming.Release(p.At.Context)) {
    if (found) (void)CloseFile(p.At, named.Handle);
    return false;
  }
  return found;
}

// The index a library starts from where it had none at IndexPos: the default one, with
// its data right behind the index (or, as zdrtool has always recorded it, right behind
// IndexPos + 2437).
void StartFromDefaultIndex(std::int32_t indexPos, const LibraryOptions& options,
                           MasterIndex& index) {
  index = DefaultIndex();
  if (options.NextFreeFromFileStart)
    index.NextFree.Set(Add32(indexPos, static_cast<std::int32_t>(MASTER_INDEX_SIZE)));
}
}  // namespace

namespace {
bool OpenOrCreateOnce(Session& at, const LibraryName& name, const ResolvedName& where,
                      std::int32_t indexPos, const LibraryOptions& options,
                      NewLibraryObserver& observer, OpenedLibrary& library) {
  OpenAttempt opened;
  if (!TryOpen(at, where, OpenMode::Existing, opened)) return false;
  if (opened.Handle != NO_FILE) return LockedLibrary(at, opened.Handle, library);
  if (!MakesNewLibrary(opened.Error)) return Failed(at.Context, opened.Error, {});
  const Protocol p{at, name, indexPos, options, observer};
  NamedLibrary named;
  if (!FindOrMakeLibrary(p, where, named)) return false;
  bool locked = true;
  switch (named.Then) {
    case NamedLibrary::Next::Nothing:
      library = {named.Handle, true};
      break;
    case NamedLibrary::Next::Lock:
      locked = LockedLibrary(at, named.Handle, library);
      break;
    case NamedLibrary::Next::LockAndGiveIndex:
      locked = LockedWithIndex(p, named, library);
      break;
  }
  if (!locked) (void)CloseFile(at, named.Handle);
  return locked;
}
}  // namespace

bool NameLeadsToLocked(Session& at, const ResolvedName& where, FileHandle library, bool& leads) {
  return NameLeadsTo(at, where, at.Files.SlotOf(library), leads);
}

bool NameLeadsTo(Session& at, const ResolvedName& where, const OpenFileSlot* slot, bool& leads) {
  leads = true;
  if (!HOST_REPLACES_NAMES || where.Standard) return true;
  if (!slot || !slot->Identified) return true;
  NameInfo named;
  if (const int error = Host.Stat(where.Path.c_str(), true, &named))
    return Failed(at.Context, error, {});
  leads = named.Kind == NameKind::Missing || named.Identity == slot->Identity;
  return true;
}

// A library this run has just made is locked since before it had its name: no one can
// have replaced it.
bool OpenOrCreateLibrary(Session& at, const LibraryName& name, const ResolvedName& where,
                         std::int32_t indexPos, const LibraryOptions& options,
                         NewLibraryObserver& observer, OpenedLibrary& library) {
  for (int round = 0; round < LIBRARY_REOPENS; ++round) {
    if (!OpenOrCreateOnce(at, name, where, indexPos, options, observer, library)) return false;
    if (library.Made) return true;
    bool leads = true;
    if (!NameLeadsToLocked(at, where, library.Handle, leads)) {
      (void)CloseFile(at, library.Handle);
      return false;
    }
    if (leads) return true;
    // The close lets the old file's lock go.
    if (!CloseFile(at, library.Handle)) return false;
  }
  return Failed(at.Context, {LOCK_VIOLATION_ERROR, FailureKind::Host, {}});
}

bool LoadOrRecoverIndex(Session& at, const OpenedLibrary& library, std::int32_t indexPos,
                        const LibraryOptions& options, MasterIndex& index) {
  if (library.Made) {
    StartFromDefaultIndex(indexPos, options, index);
    return true;
  }
  const auto at_index = static_cast<std::uint32_t>(indexPos);
  if (!SeekFile(at, library.Handle, at_index)) return false;
  std::uint32_t got = 0;
  if (!ReadBlock(at, library.Handle, &index, MASTER_INDEX_SIZE, got)) return false;
  if (got == MASTER_INDEX_SIZE) return true;
  if (!options.NextFreeFromFileStart && !SeekFile(at, library.Handle, at_index)) return false;
  if (!WriteWholeBlockAtOnce(at, library.Handle, &DefaultIndex(), MASTER_INDEX_SIZE)) return false;
  StartFromDefaultIndex(indexPos, options, index);
  return true;
}

bool OpenAndReadIndex(Session& at, const ResolvedName& where, std::int32_t indexPos,
                      MasterIndex& index, FileHandle& library) {
  FileHandle handle = STANDARD_INPUT;
  if (!where.Standard && !OpenHostFile(at, where.Path, OpenMode::Existing, handle)) return false;
  if (LockFile(at, handle, LockKind::Shared) &&
      SeekFile(at, handle, static_cast<std::uint32_t>(indexPos)) &&
      ReadWholeBlock(at, handle, &index, MASTER_INDEX_SIZE)) {
    library = handle;
    return true;
  }
  (void)CloseFile(at, handle);
  return false;
}
