// Ctrl-C: the host only raises a flag; the run ends at the next check, or at once when it
// waits for standard input.
#pragma once

#include "platform/host.h"

// Ends the run with status 255 and no message when Ctrl-C came (held output goes out).
void CheckInterrupt();

// Blocks until the handle can be read; Ctrl-C meanwhile ends the run.
void WaitReadable(HostHandle handle);
