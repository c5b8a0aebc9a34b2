// Standard output through the C library's stream, its errors remembered to the end.
#include "zdr/output.h"

#include <cstdio>

namespace zdr_cli {

bool WriteOut(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool WriteOut(std::span<const std::byte> bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

bool FinishOut() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

}  // namespace zdr_cli
