// Writing the mount's messages to standard error.
#include "fuse/messages.h"

#include <cstdio>
#include <string>

namespace zdr_mount {

void Say(std::string_view message) {
  const std::string line = "zdr: mount: " + std::string(message) + "\n";
  // Nothing is left to tell of a message that cannot be written.
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
}

}  // namespace zdr_mount
