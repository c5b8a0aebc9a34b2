// The pauses of a wait for something another program holds (a lock, a lease): each pause
// twice as long as the one before, from the host's first pause up to a tenth of a second.
// A short wait is still over within milliseconds; a long one wakes ten times a second
// instead of hundreds. Ctrl-C ends any pause at once.
#pragma once

#include "platform/host_constants.h"

class BusyWait {
 public:
  // Pauses, then lengthens the next pause. HOST_INTERRUPTED once Ctrl-C came, else 0.
  int Pause();

 private:
  unsigned next_ms_ = HOST_LOCK_RETRY_MS;
};
