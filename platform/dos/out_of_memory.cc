// A full heap ends the run as a failure stop with the heap overflow error, its files and
// console written out first; should the report itself find no room, DOS ends the program.
#include "platform/dos/dos_calls.h"
#include "platform/dos/runtime_heap.h"
#include "platform/run_end.h"

namespace {
constexpr int HEAP_OVERFLOW = 203;
bool reported = false;
}  // namespace

void EndOutOfMemory() {
  if (!reported) {
    reported = true;
    FailureStop(HEAP_OVERFLOW, {});
  }
  DosRegisters r;
  r.Ax = Service(EXIT, HEAP_OVERFLOW);
  DosCall(r);
  __builtin_unreachable();
}
