// A library's compaction as one edit of the library API's core object: the new file,
// once it has the name, becomes the library's handle.
#include "library/compact.h"
#include "library/shared_library.h"
#include "platform/dos_error.h"
#include "platform/file.h"

bool SharedLibrary::Compact(OperationContext& context, EditOutcome& outcome) {
  outcome = EditOutcome::Done;
  LibraryEdit edit;
  if (!Edit(context, edit)) return false;
  Session at{context, files_};
  Compaction done;
  const bool compacted = CompactLocked(at, handle_, path_, indexPos_, edit.Index(), done);
  outcome = done.Outcome;
  if (done.Replacement != NO_FILE) {
    // The old file is no library any more: closing it lets its lock go, and a writer
    // that waited for it finds the name leading here, where the edit's lock holds it
    // until the edit ends.
    const FileHandle old = handle_;
    handle_ = done.Replacement;
    const bool closed = CloseFile(at, old);
    {
      std::lock_guard<std::mutex> guard(snapshotLock_);
      snapshot_ = done.Index;
    }
    const bool released = edit.Abandon(context);
    return compacted && closed && released;
  }
  const bool released = edit.Abandon(context);
  return compacted && released;
}
