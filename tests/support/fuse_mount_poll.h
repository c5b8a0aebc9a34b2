// PollUntil's body, for any condition.
#pragma once

#include <chrono>
#include <thread>

// Tests `ready` before the deadline, so it is called at least once, even when `seconds` is 0.
template <class Ready>
bool PollUntil(Ready ready, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
