// The parts of a host path, as text: shared by the layer above the seam and the hosts,
// so it depends on nothing.
#pragma once

#include <string>

// The directory part of a host path: "." for a bare name, "/" for a name in the root.
inline std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
