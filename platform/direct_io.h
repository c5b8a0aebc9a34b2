// Transfers straight to the host, a signal that breaks one off looked at and the call
// made again: what the buffers and the unbuffered handles both stand on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host.h"

// What a step moved, and the DOS error number that stopped it (0: none).
struct Moved {
  std::uint32_t Done = 0;
  int Error = 0;
};

// What a signal that broke a host call off calls before the call is made again (zdrtool:
// its Ctrl-C check, which may end the run); none: the call is simply made again.
using OnInterrupt = void (*)();

// One host read: the bytes delivered (0 at the end of the file).
Moved ReadOnce(HostHandle host, void* buffer, std::size_t count, OnInterrupt onInterrupt);

// Reads until `count` or the end of the file.
Moved ReadDirect(HostHandle host, void* buffer, std::uint32_t count, OnInterrupt onInterrupt);

// Writes straight to the host: the bytes taken, fewer on a full disk (DOS reports the
// bytes it took, no error).
Moved WriteDirect(HostHandle host, const void* buffer, std::uint32_t count,
                  OnInterrupt onInterrupt);
