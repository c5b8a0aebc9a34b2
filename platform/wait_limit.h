// How long a wait for something another program holds (a lock, a lease) may go on:
// without limit (zdrtool's waits), or until its pauses have added up to `Milliseconds`.
// The host keeps no clock of the tool's: the pauses are the measure, so a wait given up
// has waited at least that long.
#pragma once

struct WaitLimit {
  bool Bounded = false;
  unsigned Milliseconds = 0;

  static constexpr WaitLimit Never() { return {}; }
  static constexpr WaitLimit Within(unsigned milliseconds) { return {true, milliseconds}; }
};
