// The pauses of a wait for something another program holds (a lock, a lease): each pause
// twice as long as the one before, from the host's first pause up to a tenth of a second.
// A short wait is still over within milliseconds; a long one wakes ten times a second
// instead of hundreds. Ctrl-C ends any pause at once.
#pragma once

#include "platform/host_constants.h"
#include "platform/wait_limit.h"

class BusyWait {
 public:
  BusyWait() = default;
  explicit BusyWait(WaitLimit limit) : limit_(limit) {}

  // Pauses, then lengthens the next pause. HOST_INTERRUPTED once Ctrl-C came, else 0.
  int Pause();

  // The limit is reached: the wait gives up instead of pausing again.
  bool Expired() const { return limit_.Bounded && waited_ms_ >= limit_.Milliseconds; }

 private:
  WaitLimit limit_;
  unsigned next_ms_ = HOST_LOCK_RETRY_MS;
  unsigned waited_ms_ = 0;
};
