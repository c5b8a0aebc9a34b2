// Paths from UTF-8: on POSIX the bytes as they are, on Windows their UTF-16.
#include "zdr/file_path.h"

#include <string>

namespace zdr_cli {

std::filesystem::path FilePath(std::string_view text) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

}  // namespace zdr_cli
