// Growing pauses between the tries of a wait.
#include "platform/busy_wait.h"

#include "platform/host.h"

namespace {
constexpr unsigned LONGEST_PAUSE_MS = 100;
}  // namespace

int BusyWait::Pause() {
  unsigned now = next_ms_;
  // A bounded wait's last pause ends at its limit.
  if (limit_.Bounded && limit_.Milliseconds - waited_ms_ < now)
    now = limit_.Milliseconds - waited_ms_;
  waited_ms_ += now;
  next_ms_ = now >= LONGEST_PAUSE_MS / 2 ? LONGEST_PAUSE_MS : now * 2;
  return Host.Pause(now);
}
