// Compaction as one edit of the core (library/compact.h): a new file renamed over the old.
#include "libzdr/library_state.h"
#include "zdr/library.h"

namespace zdr {
namespace {
// The one failure a compaction meets where every file and device is sound: the host
// cannot put a new file in the place of the open library (DOS, which renames over no
// name; a Linux file system that makes no file without a name; Windows before 10 1709, a
// FAT volume or Wine, which rename over no open file).
constexpr int HOST_CANNOT_REPLACE = 1;
constexpr const char* CANNOT_REPLACE_DETAIL =
    "this system cannot put a new file in the place of one that is open";
}  // namespace

Status Library::compact() {
  detail::CallContext call = state_->Context("compact");
  if (state_->options.mode != Mode::edit) return call.Refused(ErrorKind::read_only);
  EditOutcome outcome = EditOutcome::Done;
  if (!state_->core->Compact(call.Core(), outcome)) {
    Error failed = call.Failed();
    if (failed.kind == ErrorKind::other && failed.dos_code == HOST_CANNOT_REPLACE)
      failed.detail = CANNOT_REPLACE_DETAIL;
    return failed;
  }
  if (outcome != EditOutcome::Done) return call.Refused(outcome);
  return {};
}

}  // namespace zdr
