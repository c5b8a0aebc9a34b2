// How a library is opened: where its index lies, whether it may be changed or made, and
// how long a call waits for a lock that zdrtool or another program holds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zdr {

enum class Mode {
  read,  // list and read; the library is never written
  edit,  // add, replace, remove and rename too
};

// zdrtool's own habits, which a program would not expect; each is off unless asked for.
struct LegacyOptions {
  // A new library gets the default index at byte 0 as well as at IndexPos, as `zdrtool a`
  // makes it. Off: only at IndexPos, the bytes before it zero.
  bool index_also_at_zero = false;
  // A new library's index, and one an edit writes where the file came to end before a
  // whole index after it was opened, gets NextFree IndexPos + 2437, as `zdrtool a` gives
  // it (its first data then lies IndexPos bytes behind the index). Off: NextFree is
  // 2437, right behind the index.
  bool next_free_counts_index_pos = false;
};

struct OpenOptions {
  // IndexPos: zdrtool's signed 32-bit number (-2^31..-1 name the top half of the
  // positions) or a file position 0..2^32-1. Any other value: invalid_argument.
  std::int64_t index_pos = 0;
  Mode mode = Mode::read;
  // In edit mode, a missing file is made as a new library with its index at IndexPos,
  // by the same steps (and under the same locks) as `zdrtool a`. Off: not_found. A file
  // that is there but ends before a whole index at IndexPos is short_read either way: it
  // may be anything, so no index is written into it (unlike `zdrtool a`).
  bool create_if_missing = false;
  // How long one call waits for a library lock: none waits as long as it takes (as
  // zdrtool does); a duration gives up with timed_out.
  std::optional<std::chrono::milliseconds> lock_timeout;
  // Set it (from any thread) to end every lock wait of this library's calls with
  // cancelled; nullptr: none. Must outlive the Library.
  const std::atomic<bool>* cancel = nullptr;
  LegacyOptions legacy;
};

}  // namespace zdr
