// Growing pauses between the tries of a wait.
#include "platform/busy_wait.h"

#include "platform/host.h"

namespace {
constexpr unsigned LONGEST_PAUSE_MS = 100;
}  // namespace

int BusyWait::Pause() {
  const unsigned now = next_ms_;
  next_ms_ = now >= LONGEST_PAUSE_MS / 2 ? LONGEST_PAUSE_MS : now * 2;
  return Host.Pause(now);
}
