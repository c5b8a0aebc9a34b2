// Writing everything: retried until the count is met, the device is full, or a write fails.
#include "platform/write_all.h"

int WriteAll(HostHandle handle, const void* data, std::size_t count, std::size_t& done,
             void (*onInterrupt)()) {
  while (done < count) {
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
