// The failure and the stop request told to a context: out of line, since nearly every
// step of every operation makes one of these calls.
#include "platform/operation_context.h"

bool Failed(OperationContext& context, const Failure& failure) {
  context.Fail(failure);
  return false;
}

bool Failed(OperationContext& context, int code, CallSite site) {
  return Failed(context, FailureOf(code, site));
}

bool MayGoOn(OperationContext& context, CallSite site) {
  if (!context.StopRequested()) return true;
  return Failed(context, {0, FailureKind::Cancelled, site});
}
