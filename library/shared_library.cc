// The library API's core object: per-operation locks over one handle, positional reads,
// and edits through the same protocol, room checks and flush order as zdrtool's `a`.
#include "library/shared_library.h"

#include "library/library_file.h"
#include "library/library_name.h"
#include "platform/caller_context.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/session.h"

namespace {
constexpr int MAX_READS_PER_LOCK = 64;
}  // namespace

SharedLibrary::SharedLibrary(std::int32_t indexPos, LibraryIntent intent,
                             const LibraryOptions& options)
    : indexPos_(indexPos), intent_(intent), options_(options) {}

SharedLibrary::~SharedLibrary() {
  if (handle_ != NO_FILE) (void)files_.Close(handle_);
}

// A library opened to be read is opened for reading only, so one the user may not write
// (a read-only file, a CD image) can be listed and read.
OpenMode SharedLibrary::HandleMode() const {
  return intent_ == LibraryIntent::Read ? OpenMode::ReadOnly : OpenMode::Existing;
}

HostHandle SharedLibrary::HostFile() const {
  return const_cast<FileTable&>(files_).HostFileOf(handle_);
}

// Lets the lock on the library's handle go. A host that will not is left no lock to keep
// all the same: the handle is closed (which lets every lock it holds go, on every host),
// so no other program waits for a lock nobody means to hold; the next call opens the
// file again. 0, or the host's error.
int SharedLibrary::LetGoOfLock() {
  const int error = Host.Unlock(HostFile());
  if (error == 0 || error == HOST_NOT_SUPPORTED) return 0;
  if (const OpenFileSlot* slot = files_.SlotOf(handle_)) {
    closed_ = *slot;
    closed_.Buffer = nullptr;
  }
  closed_.InUse = true;
  (void)files_.Close(handle_);
  handle_ = NO_FILE;
  return error;
}

// The file whose handle LetGoOfLock closed, opened again by its name. A read goes on
// only where the name still leads to that file, the one the snapshot describes; an edit
// takes the file the name leads to now, which LockForEdit looks at again once locked.
bool SharedLibrary::Reopen(Session& at, LibraryIntent forCall) {
  if (handle_ != NO_FILE) return true;
  if (!closed_.InUse) return Failed(at.Context, {INVALID_HANDLE, FailureKind::Refused, {}});
  OpenAttempt again;
  if (!TryOpenHostFile(at, path_, HandleMode(), again)) return false;
  if (again.Handle == NO_FILE) return Failed(at.Context, again.Error, {});
  bool leads = true;
  if (forCall == LibraryIntent::Read && !NameLeadsTo(at, {false, path_}, &closed_, leads)) {
    (void)CloseFile(at, again.Handle);
    return false;
  }
  if (!leads) {
    (void)CloseFile(at, again.Handle);
    return Failed(at.Context, {FILE_NOT_FOUND, FailureKind::Refused, {}});
  }
  handle_ = again.Handle;
  closed_ = {};
  return true;
}

// The handle is kept for the library's life; locks are per operation, so a library just
// made (which the protocol leaves locked) lets its lock go here.
bool SharedLibrary::OpenFile(OperationContext& context, const std::string& hostPath) {
  path_ = hostPath;
  Session at{context, files_};
  OpenAttempt opened;
  if (!TryOpenHostFile(at, hostPath, HandleMode(), opened)) return false;
  if (opened.Handle != NO_FILE) {
    handle_ = opened.Handle;
    return true;
  }
  if (intent_ == LibraryIntent::Read || !LeadsNowhereReachable(opened.Error))
    return Failed(context, opened.Error, {});
  QuietNewLibrary quiet;
  OpenedLibrary made;
  const LibraryName name = LibraryName::HostPath(hostPath);
  if (!OpenOrCreateLibrary(at, name, {false, hostPath}, indexPos_, options_, quiet, made))
    return false;
  handle_ = made.Handle;
  if (const int error = Host.Unlock(HostFile())) return Failed(context, error, {});
  return true;
}

std::unique_ptr<SharedLibrary> SharedLibrary::Open(OperationContext& context,
                                                   const std::string& hostPath,
                                                   std::int32_t indexPos, LibraryIntent intent,
                                                   const LibraryOptions& options) {
  std::unique_ptr<SharedLibrary> library(new SharedLibrary(indexPos, intent, options));
  if (!library->OpenFile(context, hostPath) || !library->Reread(context)) {
    Session at{context, library->files_};
    if (library->handle_ != NO_FILE) (void)CloseFile(at, library->handle_);
    library->handle_ = NO_FILE;
    return nullptr;
  }
  return library;
}

bool SharedLibrary::EnterShared(OperationContext& context) {
  std::unique_lock<std::mutex> guard(sharedLock_);
  sharedLockChanged_.wait(
      guard, [&] { return !taking_ && (readers_ == 0 || admitted_ < MAX_READS_PER_LOCK); });
  if (readers_ > 0) {
    ++readers_;
    ++admitted_;
    return true;
  }
  taking_ = true;
  guard.unlock();
  // No other read is under way while the lock is taken, so none uses the handle.
  Session at{context, files_};
  if (!Reopen(at, LibraryIntent::Read)) {
    guard.lock();
    taking_ = false;
    sharedLockChanged_.notify_all();
    return false;
  }
  const int error = WaitForLock(HostFile(), LockKind::Shared, &context);
  guard.lock();
  taking_ = false;
  sharedLockChanged_.notify_all();
  if (error == 0 || error == HOST_NOT_SUPPORTED) {
    readers_ = 1;
    admitted_ = 1;
    return true;
  }
  if (error == HOST_LOCK_BUSY)
    return Failed(context, {LOCK_VIOLATION_ERROR, FailureKind::TimedOut, {}});
  if (error == HOST_INTERRUPTED) return Failed(context, {0, FailureKind::Cancelled, {}});
  return Failed(context, error, {});
}

// False where the lock could not be let go (the last reader's call reports it).
bool SharedLibrary::LeaveShared(OperationContext& context) {
  std::lock_guard<std::mutex> guard(sharedLock_);
  bool left = true;
  if (--readers_ == 0) {
    admitted_ = 0;
    if (const int error = LetGoOfLock()) left = Failed(context, error, {});
  }
  sharedLockChanged_.notify_all();
  return left;
}

MasterIndex SharedLibrary::Snapshot() const {
  std::lock_guard<std::mutex> guard(snapshotLock_);
  return snapshot_;
}

bool SharedLibrary::ReadAt(OperationContext& context, std::int64_t position, void* buffer,
                           std::size_t count, std::size_t& got) {
  got = 0;
  std::shared_lock<std::shared_mutex> reading(edits_);
  if (!MayGoOn(context, {}) || !EnterShared(context)) return false;
  bool done = true;
  while (got < count) {
    const HostIo io = Host.ReadAt(HostFile(), static_cast<char*>(buffer) + got, count - got,
                                  position + static_cast<std::int64_t>(got));
    if (io.Error == HOST_INTERRUPTED) {
      if (!MayGoOn(context, {})) {
        done = false;
        break;
      }
      continue;
    }
    if (io.Error != 0) {
      done = Failed(context, io.Error, {});
      break;
    }
    if (io.Done == 0) break;
    got += io.Done;
  }
  const bool left = LeaveShared(context);
  return done && left;
}

bool SharedLibrary::Reread(OperationContext& context) {
  MasterIndex index;
  std::size_t got = 0;
  if (!ReadAt(context, indexPos_, &index, MASTER_INDEX_SIZE, got)) return false;
  if (got < MASTER_INDEX_SIZE) return Failed(context, SHORT_READ_ERROR, {});
  std::lock_guard<std::mutex> guard(snapshotLock_);
  snapshot_ = index;
  return true;
}

// No read is under way while the handle changes: reads hold edits_ shared.
bool SharedLibrary::FollowName(OperationContext& context) {
  std::unique_lock<std::shared_mutex> alone(edits_);
  Session at{context, files_};
  if (handle_ != NO_FILE) {
    bool leads = true;
    if (!NameLeadsTo(at, {false, path_}, files_.SlotOf(handle_), leads)) return false;
    if (leads) return true;
  }
  OpenAttempt again;
  if (!TryOpenHostFile(at, path_, HandleMode(), again)) return false;
  if (again.Handle == NO_FILE) return Failed(context, again.Error, {});
  const FileHandle old = handle_;
  handle_ = again.Handle;
  closed_ = {};
  return old == NO_FILE || CloseFile(at, old);
}

bool SharedLibrary::Refresh(OperationContext& context) {
  return FollowName(context) && Reread(context);
}

// The exclusive lock on the file the name leads to now; a file found replaced once
// locked is let go, and the name's file opened in its place (no read is under way: the
// caller holds edits_).
bool SharedLibrary::LockForEdit(Session& at) {
  for (int round = 0; round < LIBRARY_REOPENS; ++round) {
    if (!LockFile(at, handle_, LockKind::Exclusive)) return false;
    bool leads = true;
    if (!NameLeadsToLocked(at, {false, path_}, handle_, leads)) {
      (void)LetGoOfLock();
      return false;
    }
    if (leads) return true;
    OpenAttempt again;
    if (!TryOpenHostFile(at, path_, OpenMode::Existing, again) || again.Handle == NO_FILE) {
      (void)LetGoOfLock();
      return again.Handle == NO_FILE && again.Error ? Failed(at.Context, again.Error, {}) : false;
    }
    // The close lets the old file's lock go.
    const FileHandle old = handle_;
    handle_ = again.Handle;
    if (!CloseFile(at, old)) return false;
  }
  return Failed(at.Context, {LOCK_VIOLATION_ERROR, FailureKind::Host, {}});
}

bool SharedLibrary::Edit(OperationContext& context, LibraryEdit& edit) {
  if (!edit.Abandon(context)) return false;
  if (intent_ != LibraryIntent::Edit)
    return Failed(context, {ACCESS_DENIED, FailureKind::Refused, {}});
  std::unique_lock<std::shared_mutex> exclusive(edits_);
  Session at{context, files_};
  if (!Reopen(at, LibraryIntent::Edit) || !LockForEdit(at)) return false;
  edit.library_ = this;
  edit.exclusive_ = std::move(exclusive);
  if (!LoadOrRecoverIndex(at, {handle_, false}, indexPos_, options_, edit.index_)) {
    (void)edit.Release(context);
    return false;
  }
  return true;
}

bool SharedLibrary::Close(OperationContext& context) {
  closed_ = {};
  if (handle_ == NO_FILE) return true;
  Session at{context, files_};
  const FileHandle handle = handle_;
  handle_ = NO_FILE;
  return CloseFile(at, handle);
}

LibraryEdit::~LibraryEdit() {
  CallerContext quiet;
  (void)Release(quiet);
}

LibraryEdit::LibraryEdit(LibraryEdit&& other) noexcept
    : library_(other.library_), exclusive_(std::move(other.exclusive_)), index_(other.index_) {
  other.library_ = nullptr;
}

LibraryEdit& LibraryEdit::operator=(LibraryEdit&& other) noexcept {
  if (this == &other) return *this;
  CallerContext quiet;
  (void)Release(quiet);
  library_ = other.library_;
  exclusive_ = std::move(other.exclusive_);
  index_ = other.index_;
  other.library_ = nullptr;
  return *this;
}

// Whatever the table holds for the library goes out before the lock is let go, so that
// no byte of this edit is written after another writer's.
bool LibraryEdit::Release(OperationContext& context) {
  if (!library_) return true;
  SharedLibrary& library = *library_;
  library_ = nullptr;
  const int pending = library.files_.WriteOut(library.handle_);
  const int unlocked = library.LetGoOfLock();
  exclusive_ = {};
  if (pending) return Failed(context, pending, {});
  if (unlocked) return Failed(context, unlocked, {});
  return true;
}

bool LibraryEdit::Abandon(OperationContext& context) { return Release(context); }

// After a store: a failure ends the edit (nothing more is written, the lock let go);
// stored data moves NextFree on.
bool LibraryEdit::AfterStore(OperationContext& context, bool done, const StoredData& stored) {
  if (!done) {
    (void)Release(context);
    return false;
  }
  if (stored.Room == DataRoom::Free) index_.NextFree.Set(stored.Offset + stored.Size);
  return true;
}

bool LibraryEdit::AppendFile(OperationContext& context, const std::string& hostPath,
                             StoredData& stored) {
  if (!library_) return Failed(context, {INVALID_HANDLE, FailureKind::Refused, {}});
  Session at{context, library_->files_};
  return AfterStore(context,
                    StoreFile(at, library_->handle_, index_, library_->indexPos_, hostPath,
                              OpenMode::ReadOnly, buffer_, stored),
                    stored);
}

bool LibraryEdit::AppendBytes(OperationContext& context, const void* data, std::size_t size,
                              StoredData& stored) {
  if (!library_) return Failed(context, {INVALID_HANDLE, FailureKind::Refused, {}});
  Session at{context, library_->files_};
  return AfterStore(
      context, StoreBytes(at, library_->handle_, index_, library_->indexPos_, data, size, stored),
      stored);
}

bool LibraryEdit::Commit(OperationContext& context) {
  if (!library_) return Failed(context, {INVALID_HANDLE, FailureKind::Refused, {}});
  SharedLibrary& library = *library_;
  Session at{context, library.files_};
  if (!WriteIndexOnce(at, library.handle_, library.indexPos_, index_, true)) {
    (void)Release(context);
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(library.snapshotLock_);
    library.snapshot_ = index_;
  }
  return Release(context);
}
