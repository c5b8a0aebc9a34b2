// Straight host transfers, the caller's Ctrl-C check made between the host's calls.
#include "platform/direct_io.h"

#include "platform/write_all.h"

// Loops only while the host answers HOST_INTERRUPTED; a short read goes back as it is, so
// ReadDirect gathers the rest.
Moved ReadOnce(HostHandle host, void* buffer, std::size_t count, OnInterrupt onInterrupt) {
  for (;;) {
    const HostIo io = Host.Read(host, buffer, count);
    if (io.Error == 0) return {static_cast<std::uint32_t>(io.Done), 0};
    if (io.Error != HOST_INTERRUPTED) return {0, io.Error};
    if (onInterrupt) onInterrupt();
  }
}

Moved ReadDirect(HostHandle host, void* buffer, std::uint32_t count, OnInterrupt onInterrupt) {
  Moved moved;
  while (moved.Done < count) {
    const Moved once =
        ReadOnce(host, static_cast<char*>(buffer) + moved.Done, count - moved.Done, onInterrupt);
    // Bytes already gathered stay counted: 60 of 100 read before a failure gives {60, error}.
    if (once.Error) return {moved.Done, once.Error};
    // At the end of the file Done stops growing, so without this the loop would never finish.
    if (once.Done == 0) break;
    moved.Done += once.Done;
  }
  return moved;
}

Moved WriteDirect(HostHandle host, const void* buffer, std::uint32_t count,
                  OnInterrupt onInterrupt) {
  std::size_t done = 0;
  const int result = WriteAll(host, buffer, count, done, onInterrupt);
  // A full disk becomes error 0, so callers must compare Done with count to notice it.
  return {static_cast<std::uint32_t>(done), result == HOST_DISK_FULL ? 0 : result};
}
