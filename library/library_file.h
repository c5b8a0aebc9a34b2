// A library opened at IndexPos: found or made (the new-library protocol), locked, and its
// master index read or recovered. These are the one copy of those rules: zdrtool's `a`,
// `d` and `x` and the library API (library/shared_library.h) all open libraries here.
//
// Every call runs in a session (the file table the library is open in, and the context
// that says what a failure does) and returns false once it has told the context of a
// failure; with zdrtool's context a failure never returns.
#pragma once

#include <cstdint>

#include "library/format.h"
#include "library/library_name.h"
#include "library/library_observer.h"
#include "library/library_options.h"
#include "platform/file_handle.h"
#include "platform/session.h"

// A library's handle, and whether this operation has just made it (it then holds only the
// bytes a new library starts with).
struct OpenedLibrary {
  FileHandle Handle = NO_FILE;
  bool Made = false;
};

// Opens the library `where` (the name as just looked up) leads to and takes its exclusive
// lock, making it when it cannot be opened: a library that is not there, or that may not
// be opened, is made anew; any other failure to open it (a device error) says nothing of
// the file and is the failure. A new library appears with its index and already locked,
// so another writer never finds it empty; `observer` hears of the making. A library found
// replaced once locked (NameLeadsToLocked) is closed and opened again, silently.
[[nodiscard]] bool OpenOrCreateLibrary(Session& at, const LibraryName& name,
                                       const ResolvedName& where, std::int32_t indexPos,
                                       const LibraryOptions& options, NewLibraryObserver& observer,
                                       OpenedLibrary& library);

// Whether the name `where` still leads to the file `library`, which this run has just
// locked: while it waited, a compaction may have given the name to a new file, and the
// old one is then no library any more (an add to it would be lost). A name that leads
// nowhere now, a standard handle, and a host where no name is ever given to a new file
// so, count as leading to it. A failure to look is a failure.
[[nodiscard]] bool NameLeadsToLocked(Session& at, const ResolvedName& where, FileHandle library,
                                     bool& leads);

// The same look for a file known by the slot it had in the table (`file`: its identity;
// nullptr where none is known), which may be closed since.
[[nodiscard]] bool NameLeadsTo(Session& at, const ResolvedName& where, const OpenFileSlot* file,
                               bool& leads);

// How many times an open finds its library replaced under it before it gives up (failure
// 33): each time another run compacted it in the meantime.
inline constexpr int LIBRARY_REOPENS = 8;

// Loads the master index at IndexPos into `index`; where the file ends before a whole
// one, a default one is written (where the read stopped, or at IndexPos: see
// LibraryOptions). A library this operation has just made already holds that index, so it
// is not read. A read error is a failure: writing a default index then would cover a real
// one.
[[nodiscard]] bool LoadOrRecoverIndex(Session& at, const OpenedLibrary& library,
                                      std::int32_t indexPos, const LibraryOptions& options,
                                      MasterIndex& index);

// Opens the library to read it, takes the shared lock and reads its master index at
// IndexPos, before anything else. A library that is not there, or that ends before a
// whole index, is a failure (2, or 100). The lock lasts until the file is closed.
[[nodiscard]] bool OpenAndReadIndex(Session& at, const ResolvedName& where, std::int32_t indexPos,
                                    MasterIndex& index, FileHandle& library);
