// The run's context: the failure stop, the Ctrl-C check and the console's write-out before
// data on standard output, each what the run did at that point before operations took a
// context.
#include "platform/stop_context.h"

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/session.h"

void StopContext::Fail(const Failure& failure) { FailureStop(failure.Code, failure.Site); }

bool StopContext::StopRequested() {
  CheckInterrupt();
  return false;
}

void StopContext::BeforeStandardOutput(CallSite site) { FlushConsole(site); }

namespace {
StopContext stop;
}  // namespace

OperationContext& RunContext() { return stop; }

Session& RunSession() {
  static Session session{stop, RunFiles()};
  return session;
}
