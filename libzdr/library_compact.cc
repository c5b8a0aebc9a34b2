// Compaction as one edit of the core (library/compact.h): a new file renamed over the old.
#include "libzdr/library_state.h"
#include "zdr/library.h"

namespace zdr {

Status Library::compact() {
  detail::CallContext call = state_->Context("compact");
  if (state_->options.mode != Mode::edit) return call.Refused(ErrorKind::read_only);
  EditOutcome outcome = EditOutcome::Done;
  if (!state_->core->Compact(call.Core(), outcome)) return call.Failed();
  if (outcome != EditOutcome::Done) return call.Refused(outcome);
  return {};
}

}  // namespace zdr
