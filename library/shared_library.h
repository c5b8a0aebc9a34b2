// A library opened at IndexPos for a program that uses the core as a library: it holds its
// own handle, its own file table and a snapshot of the master index, and reads by
// position (the host's ReadAt), so several threads may read it at once. It takes the same
// locks as zdrtool, per operation and never across calls: a read takes the shared lock for
// its length, an edit the exclusive lock, and a zdrtool run waiting for either gets its
// turn between them.
//
// Errors: every call that can fail returns false (or nullptr) once it has told its
// context (see platform/caller_context.h): Failure::Code is the DOS error number zdrtool
// would end with (2 no such file, 3 no such directory, 5 access denied or the same file,
// 100 a short read, 101 a full disk, 150-162 device errors), Kind says what kind it was
// (TimedOut where a lock wait reached the context's limit, Cancelled where the context's
// flag stopped it) and Site where it happened. A failed call has closed every file it
// opened and let go every lock it took; the library itself stays open and usable. Where
// the host would not let a lock go, the call that took it closes the library's handle
// (closing lets its locks go) and reports the failure; the next call opens the file again
// by its name: a read only where the name still leads to the file the snapshot was read
// from (else failure 2, FailureKind::Refused), an edit to whatever file the name leads to
// now, as an edit does once another program compacted the library.
//
// Thread rules: Snapshot, Reread and ReadAt may run in any number of threads at once;
// an Edit excludes them and every other Edit for its length (they wait for it in the
// process; the context's limit bounds only the wait for another program's lock); Close
// runs when no other call is in progress, and after every edit has ended. Each call
// takes a context of its own. A thread that holds an edit makes no other call on the same
// library until the edit ends (it would wait for itself).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "library/append.h"
#include "library/edit_outcome.h"
#include "library/format.h"
#include "library/library_options.h"
#include "platform/file_table.h"
#include "platform/operation_context.h"
#include "platform/session.h"

enum class LibraryIntent {
  Read,  // the library must be there; only reads
  Edit   // made (the new-library protocol) where it is missing; edits allowed
};

class SharedLibrary;

// One edit under the library's exclusive lock: the index as it is on disk now, data
// appended at NextFree, and at Commit the index written once. Until Commit nothing that
// records the appended data is on disk; dropped without Commit (or after a failure), the
// edit writes nothing more and lets the lock go.
class LibraryEdit {
 public:
  LibraryEdit() = default;
  ~LibraryEdit();
  LibraryEdit(LibraryEdit&& other) noexcept;
  LibraryEdit& operator=(LibraryEdit&& other) noexcept;

  // The index to edit; Store* move its NextFree on, rows are the caller's to change.
  MasterIndex& Index() { return index_; }

  // Appends the regular file at `hostPath` (refused with 5, FailureKind::Refused, where
  // it is the library itself) or `size` bytes at NextFree, after the room check, and
  // flushes them to the device: `stored` says where they went (Offset, Size from IndexPos)
  // or, with Room Full or Damaged, that nothing was written (no failure: the caller
  // decides). NextFree in Index() moves on past stored data.
  [[nodiscard]] bool AppendFile(OperationContext& context, const std::string& hostPath,
                                StoredData& stored);
  [[nodiscard]] bool AppendBytes(OperationContext& context, const void* data, std::size_t size,
                                 StoredData& stored);

  // Writes Index() at IndexPos in one write, flushes it, and ends the edit (the lock let
  // go). The library's snapshot becomes this index.
  [[nodiscard]] bool Commit(OperationContext& context);

  // Ends the edit without writing the index; false only where letting the lock go failed.
  [[nodiscard]] bool Abandon(OperationContext& context);

  bool Active() const { return library_ != nullptr; }

 private:
  friend class SharedLibrary;
  bool Release(OperationContext& context);
  bool AfterStore(OperationContext& context, bool done, const StoredData& stored);

  SharedLibrary* library_ = nullptr;
  std::unique_lock<std::shared_mutex> exclusive_;
  MasterIndex index_{};
  std::uint8_t buffer_[COPY_BLOCK] = {};
};

class SharedLibrary {
 public:
  // Opens the library file at `hostPath` (a host path as it stands) with its master index
  // at `indexPos`, and reads the index under the shared lock. With Edit intent a missing
  // library is made first, by the same protocol as zdrtool's `a` (under the directory's
  // lock, appearing whole and locked). nullptr on failure (2 where a library to read is
  // not there, 100 where it ends before a whole index), nothing left open.
  static std::unique_ptr<SharedLibrary> Open(OperationContext& context, const std::string& hostPath,
                                             std::int32_t indexPos, LibraryIntent intent,
                                             const LibraryOptions& options = {});
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  std::int32_t IndexPos() const { return indexPos_; }

  // The index as last read (at Open, Reread or an edit's Commit).
  MasterIndex Snapshot() const;

  // Reads the index afresh under the shared lock.
  [[nodiscard]] bool Reread(OperationContext& context);

  // Reads the index of the file the name leads to now: where another program put a new
  // file at the name (a compaction renames the new library over the old one), that file
  // is opened and read from then on; the old one is closed. Waits for the reads under
  // way. A failure of the new file's read leaves the old snapshot, over the new file.
  [[nodiscard]] bool Refresh(OperationContext& context);

  // Up to `count` bytes at the file position `position` into `buffer`, under the shared
  // lock; `got` is fewer only at the end of the file.
  [[nodiscard]] bool ReadAt(OperationContext& context, std::int64_t position, void* buffer,
                            std::size_t count, std::size_t& got);

  // Starts an edit (Edit intent only; 5 otherwise): waits for the exclusive lock, then
  // loads the index, writing a default one where the file ends before a whole index. A
  // library whose name leads to a new file once locked (another program compacted it)
  // is opened again by its name first, and read from then on.
  [[nodiscard]] bool Edit(OperationContext& context, LibraryEdit& edit);

  // Rewrites the library without holes (library/compact.h), as one edit: under the
  // exclusive lock, a new file named in place of the old one, which this library then
  // holds. `outcome` is Done or the refusal (nothing changed). Failure 1 where the host
  // cannot name a file in place of another. Edit intent only (5 otherwise).
  [[nodiscard]] bool Compact(OperationContext& context, EditOutcome& outcome);

  // Closes the library's handle; the object may then only be destroyed.
  [[nodiscard]] bool Close(OperationContext& context);

  // Files this library has open in its own table (its own handle, and a source file
  // while an append runs): what the tests look at after a failure.
  int OpenFiles() const { return files_.OpenCount(); }

 private:
  friend class LibraryEdit;
  SharedLibrary(std::int32_t indexPos, LibraryIntent intent, const LibraryOptions& options);
  bool LockForEdit(Session& at);

  bool OpenFile(OperationContext& context, const std::string& hostPath);
  OpenMode HandleMode() const;
  bool EnterShared(OperationContext& context);
  bool LeaveShared(OperationContext& context);
  HostHandle HostFile() const;
  int LetGoOfLock();
  bool Reopen(Session& at, LibraryIntent forCall);
  bool FollowName(OperationContext& context);

  std::string path_;
  std::int32_t indexPos_;
  LibraryIntent intent_;
  LibraryOptions options_;
  FileTable files_;
  FileHandle handle_ = NO_FILE;
  // The file behind a handle closed because its lock could not be let go (InUse: there
  // is one, to open again by path_).
  OpenFileSlot closed_{};

  // Readers of this process share one host lock (a host lock belongs to the open file,
  // not the thread): the first takes it, the last lets it go. So that a writer of another
  // process is not kept waiting by readers that keep overlapping, one taking admits at
  // most MAX_READS_PER_LOCK reads; later ones wait for it to be let go and take it anew.
  mutable std::shared_mutex edits_;  // shared: a read or snapshot; exclusive: an edit
  std::mutex sharedLock_;
  std::condition_variable sharedLockChanged_;
  int readers_ = 0;
  int admitted_ = 0;
  bool taking_ = false;

  mutable std::mutex snapshotLock_;
  MasterIndex snapshot_{};
};
