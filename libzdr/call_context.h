// One API call's dealings with the core: the context it runs the core's operations in
// (the caller's lock timeout and cancellation flag), and the Error a recorded failure,
// or a refusal of the facade's own, becomes.
#pragma once

#include <filesystem>
#include <string>

#include "library/data_room.h"
#include "library/edit_outcome.h"
#include "platform/caller_context.h"
#include "zdr/error.h"
#include "zdr/options.h"

namespace zdr::detail {

class CallContext {
 public:
  CallContext(const std::filesystem::path& path, const OpenOptions& options, std::string operation);

  OperationContext& Core() { return core_; }

  // The Error of the failure the core recorded (an internal error where it recorded
  // none, which a core operation that returned false never does).
  Error Failed() const;
  // A refusal of the facade's own, with no DOS error number behind it.
  Error Refused(ErrorKind kind, std::string detail = {}) const;
  // A refusal of an index edit, or of the room check, as the caller sees it.
  Error Refused(EditOutcome outcome) const;
  Error Refused(DataRoom room) const;

 private:
  std::filesystem::path path_;
  std::string operation_;
  CallerContext core_;
};

}  // namespace zdr::detail
