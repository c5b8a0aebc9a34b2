// The checks of the Ctrl-C flag the host raises; the ending itself is the run end's.
#include "platform/interrupt.h"

#include "platform/run_end.h"

void CheckInterrupt() {
  if (Host.InterruptPending()) EndOnInterrupt();
}

void WaitReadable(HostHandle handle) {
  (void)Host.WaitReadable(handle);  // interrupted or readable: the check below tells
  CheckInterrupt();
}
