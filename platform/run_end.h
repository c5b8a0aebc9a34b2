// The one way a run ends: normally with a status, by the failure stop, or by Ctrl-C.
// The layers that hold bytes for the host (the open files, the console) register how to
// write them out once at start-up, so that this module, at the bottom of the platform
// layer, needs nothing above the host seam.
#pragma once

#include "platform/call_site.h"

// How a layer's held bytes go out when the run ends.
enum class WriteOutMode {
  Checked,  // the normal end: a failure is returned (a DOS error number), nothing released
  Quiet     // the run ends with an earlier status: failures are ignored, files released
};
using WriteOut = int (*)(WriteOutMode mode);

void RegisterFileWriteOut(WriteOut writeOut);
void RegisterConsoleWriteOut(WriteOut writeOut);

// Ends the run with `status` once the files, then the console, are written out; a
// write-out that fails is a failure stop at `site` instead.
[[noreturn]] void EndRun(int status, CallSite site = {});

// Writes out the files, then the console, then the failure line straight behind them, and
// ends the run with `code`.
[[noreturn]] void FailureStop(int code, CallSite site);

// Ctrl-C: writes out the files, then the console, and ends the run with 255 and no
// message.
[[noreturn]] void EndOnInterrupt();

// True once an ending has begun: what the host is asked from then on is the ending's own
// write-out and release, whose failures change nothing.
bool RunIsEnding();
