// Compaction: a library rewritten without holes, its rows' data packed in slot order right
// behind the index, written whole into a new file in the directory where its name finally
// leads, flushed, and only then given the library's name in place of the old file (one
// rename). A power cut leaves the name leading to the old library or to the new one, each
// whole; a run that held the old file open reads the old library to its end.
//
// The new file holds the bytes before IndexPos as they were, the packed index and data,
// NextFree behind the last row, and, where the file went on past the library's end (the
// highest of the index's end, NextFree and every row's end), those bytes at the positions
// they had, the room the holes took before them zeros. It is a new file: hard links to the
// old one keep the old library. It takes the old file's permission bits.
#pragma once

#include <cstdint>
#include <string>

#include "library/edit_outcome.h"
#include "library/format.h"
#include "platform/file_handle.h"
#include "platform/session.h"

struct Compaction {
  // Done, or the refusal, nothing written: TooManyEntries; Damaged (a row's data past the
  // file's end or over the index, rows over each other, a negative Size); NoRoom (packing
  // would end past the library's end: data before the index that has no room behind it).
  EditOutcome Outcome = EditOutcome::Done;
  MasterIndex Index{};  // the library's index now (packed, or as it was)
  // The new file, open in the session and locked exclusively, once it has the library's
  // name (also when the directory's flush then failed); NO_FILE where the library stayed
  // the file it was (a refusal, a failure before the rename, or nothing to pack).
  FileHandle Replacement = NO_FILE;
};

// Compacts the library open as `library` in `at`, which this run holds the exclusive lock
// of, with `index` its master index at `indexPos` as read under that lock, and `hostPath`
// the name it was opened by. The caller then closes the old file (letting its lock go,
// which wakes a writer waiting for it: it finds the name leading elsewhere and opens the
// new file) and goes on with Replacement. Returns false once the context was told of a
// failure; a host that cannot give a file a name in place of another (DOS, a file system
// that makes no file without a name) is failure 1, nothing changed. A library already
// packed is left as it is.
[[nodiscard]] bool CompactLocked(Session& at, FileHandle library, const std::string& hostPath,
                                 std::int32_t indexPos, const MasterIndex& index, Compaction& done);
