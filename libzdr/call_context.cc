// Turning the core's failures and refusals into the API's Error values.
#include "libzdr/call_context.h"

#include <utility>

namespace zdr::detail {
namespace {
// The caller's timeout as the core's wait limit: the core counts whole milliseconds of
// pauses, so a wait given up has waited at least the timeout.
WaitLimit LimitOf(const OpenOptions& options) {
  if (!options.lock_timeout) return WaitLimit::Never();
  const auto ms = options.lock_timeout->count();
  return WaitLimit::Within(ms <= 0 ? 0U : static_cast<unsigned>(ms));
}

ErrorKind KindOf(const Failure& failure) {
  switch (failure.Kind) {
    case FailureKind::TimedOut:
      return ErrorKind::timed_out;
    case FailureKind::Cancelled:
      return ErrorKind::cancelled;
    case FailureKind::ShortRead:
      return ErrorKind::short_read;
    case FailureKind::ShortWrite:
      return ErrorKind::short_write;
    case FailureKind::Refused:
      // The one refusal the core makes with access denied: the library as its own
      // source or output.
      return failure.Code == ACCESS_DENIED ? ErrorKind::same_file : kind_of_dos_code(failure.Code);
    case FailureKind::None:
    case FailureKind::Host:
      break;
  }
  return kind_of_dos_code(failure.Code);
}

std::string PlaceOf(const CallSite& site) {
  if (site.File == nullptr) return {};
  return std::string(site.File) + ":" + std::to_string(site.Line);
}
}  // namespace

CallContext::CallContext(const std::filesystem::path& path, const OpenOptions& options,
                         std::string operation)
    : path_(path), operation_(std::move(operation)), core_(LimitOf(options), options.cancel) {}

Error CallContext::Failed() const {
  const Failure& failure = core_.First();
  Error error;
  error.kind = failure ? KindOf(failure) : ErrorKind::other;
  error.dos_code = failure.Code;
  error.path = path_;
  error.operation = operation_;
  error.where = PlaceOf(failure.Site);
  if (!failure) error.detail = "the core reported a failure it did not record";
  return error;
}

Error CallContext::Refused(ErrorKind kind, std::string detail) const {
  Error error;
  error.kind = kind;
  // A file that ends too early is the one refusal zdrtool has a number for.
  if (kind == ErrorKind::short_read) error.dos_code = SHORT_READ_ERROR;
  error.path = path_;
  error.operation = operation_;
  error.detail = std::move(detail);
  return error;
}

Error CallContext::Refused(EditOutcome outcome) const {
  switch (outcome) {
    case EditOutcome::NoSuchSlot:
      return Refused(ErrorKind::changed, EditOutcomeText(outcome));
    case EditOutcome::TooManyEntries:
    case EditOutcome::Damaged:
    case EditOutcome::NotInPlace:
      return Refused(ErrorKind::damaged, EditOutcomeText(outcome));
    case EditOutcome::EmptyName:
    case EditOutcome::NameTooLong:
    case EditOutcome::ExtTooLong:
    case EditOutcome::NameByte:
      return Refused(ErrorKind::bad_name, EditOutcomeText(outcome));
    case EditOutcome::NegativeSize:
      return Refused(ErrorKind::invalid_argument);
    case EditOutcome::Full:
    case EditOutcome::NoRoom:
      return Refused(ErrorKind::full, EditOutcomeText(outcome));
    case EditOutcome::Done:
      break;
  }
  return Refused(ErrorKind::other, EditOutcomeText(outcome));
}

Error CallContext::Refused(DataRoom room) const {
  return room == DataRoom::Damaged
             ? Refused(ErrorKind::damaged, "NextFree points at bytes in use")
             : Refused(ErrorKind::full, "no room for the data before the index or 2^32");
}

}  // namespace zdr::detail
