// Writing everything: retried until the count is met, the device is full, or a write fails.
#include "platform/write_all.h"

int WriteAll(HostHandle handle, const void* data, std::size_t count, std::size_t& done,
             void (*onInterrupt)()) {
  const bool console = handle == Host.Standard(StandardStream::Output);
  while (done < count) {
    // Standard output may be a pipe nobody reads: the run waits for room where Ctrl-C
    // reaches it, and an ending drops what cannot go out.
    if (console && Host.WaitWritable(handle) == HOST_INTERRUPTED) {
      if (!onInterrupt) return HOST_INTERRUPTED;
      onInterrupt();
      continue;
    }
    const HostIo io = Host.Write(handle, static_cast<const char*>(data) + done, count - done);
    if (io.Error == HOST_INTERRUPTED) {
      if (onInterrupt) onInterrupt();
      continue;
    }
    if (io.Error != 0) return io.Error;
    if (io.Done == 0) return HOST_DISK_FULL;
    done += io.Done;
  }
  return 0;
}
