// The real host calls behind the table; nothing else in the tool calls them directly.
#include "platform/host_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
}  // namespace

HostCalls Host = {RealOpen, ::read, ::write, ::lseek, ::fstat, ::close};
