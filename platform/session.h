// Where a core operation runs: the table its files are open in, and the context that
// says what a failure or a stop request does. zdrtool's run has one (RunSession() in
// platform/stop_context.h); a program using the core as a library makes one per call,
// over its library's own table and its own context.
#pragma once

#include "platform/file_table.h"
#include "platform/operation_context.h"

struct Session {
  OperationContext& Context;
  FileTable& Files;
};
