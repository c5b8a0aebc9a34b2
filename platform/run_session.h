// zdrtool's run's one session (its file table and its context, platform/stop_context.h),
// which the checked forms of the core operations run in; declared apart from both so that
// an operation's file needs neither the console nor the run's ending to reach it.
#pragma once

#include "platform/operation_context.h"

struct Session;

// The run's context: a failure is the failure stop, a stop request the Ctrl-C check.
OperationContext& RunContext();

// The run's context over the run's file table.
Session& RunSession();
