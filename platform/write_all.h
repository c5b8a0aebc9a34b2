// The one loop that writes a whole run of bytes to a host handle, keeping its progress
// where its caller can see it, so a write-out cut off by the run's ending goes on from
// the byte it reached instead of writing anything twice.
#pragma once

#include <cstddef>

#include "platform/host.h"

// Writes data[done, count), advancing `done` after every host write. A signal that breaks
// a write off calls `onInterrupt` (which may end the run) and the write goes on; without
// one it simply goes on. To standard output each write first waits for room with Ctrl-C
// let through: a Ctrl-C then calls `onInterrupt`, and without one (the run's ending)
// returns HOST_INTERRUPTED, the rest dropped. Returns 0 once all is written,
// HOST_DISK_FULL when the device takes nothing more, or the DOS error of a failed write.
int WriteAll(HostHandle handle, const void* data, std::size_t count, std::size_t& done,
             void (*onInterrupt)());
