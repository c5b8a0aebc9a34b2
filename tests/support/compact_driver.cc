// A program that compacts a library through the core, as a program calling it would:
//   zdr_compact_driver LIB INDEXPOS          SharedLibrary's compaction
//   zdr_compact_driver LIB INDEXPOS hold     the core's steps one by one: once it holds
//                                            the library's lock it makes LIB.READY and
//                                            compacts only when its standard input ends
// Exit 0: compacted (or nothing to pack); 1: refused, the outcome's text on standard
// output; 2: failed, "failure CODE" on standard output. Built with a test seam (the fault
// seam, the recorder), it is how those sweeps drive a compaction; "lock held" comes
// first where the library still held a lock once its compaction returned.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/compact.h"
#include "library/library_file.h"
#include "library/shared_library.h"
#include "platform/caller_context.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "support/lock_probe_posix.h"

namespace {
int Failure(const CallerContext& context) {
  std::printf("failure %d\n", context.First().Code);
  return 2;
}

int Outcome(EditOutcome outcome) {
  if (outcome == EditOutcome::Done) return 0;
  std::printf("%s\n", EditOutcomeText(outcome));
  return 1;
}

void WaitForRelease(const std::string& library) {
  const std::string ready = library + ".READY";
  std::FILE* marker = std::fopen(ready.c_str(), "w");
  if (marker) std::fclose(marker);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
}

int CompactHeld(const std::string& path, std::int32_t indexPos) {
  CallerContext context;
  FileTable files;
  Session at{context, files};
  FileHandle library = NO_FILE;
  MasterIndex index;
  if (!OpenHostFile(at, path, OpenMode::Existing, library)) return Failure(context);
  if (!LockFile(at, library, LockKind::Exclusive) ||
      !LoadOrRecoverIndex(at, {library, false}, indexPos, {}, index)) {
    (void)CloseFile(at, library);
    return Failure(context);
  }
  WaitForRelease(path);
  Compaction done;
  const bool compacted = CompactLocked(at, library, path, indexPos, index, done);
  (void)CloseFile(at, library);
  if (done.Replacement != NO_FILE) (void)CloseFile(at, done.Replacement);
  return compacted ? Outcome(done.Outcome) : Failure(context);
}

int CompactShared(const std::string& path, std::int32_t indexPos) {
  CallerContext context;
  auto library = SharedLibrary::Open(context, path, indexPos, LibraryIntent::Edit);
  if (!library) return Failure(context);
  EditOutcome outcome = EditOutcome::Done;
  const bool compacted = library->Compact(context, outcome);
  // Whatever the compaction's end, the library holds no lock now.
  if (LockHeld(path)) std::printf("lock held\n");
  const bool closed = library->Close(context);
  return compacted && closed ? Outcome(outcome) : Failure(context);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  const auto indexPos = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
  if (argc > 3 && std::strcmp(argv[3], "hold") == 0) return CompactHeld(argv[1], indexPos);
  return CompactShared(argv[1], indexPos);
}
