// zdrtool's context: a failure is the failure stop where it happens, and each point that
// asks whether to stop looks at Ctrl-C, which ends the run there. Nothing unwinds, so the
// order of a run's last writes, a failure line mid-line and the status are what they
// would be if the operation ended the run itself.
#pragma once

#include "platform/operation_context.h"
#include "platform/run_session.h"

class StopContext final : public OperationContext {
 public:
  [[noreturn]] void Fail(const Failure& failure) override;
  bool StopRequested() override;
  void BeforeStandardOutput(CallSite site) override;
};
