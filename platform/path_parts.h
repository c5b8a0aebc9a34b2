// The parts of a host path, as text: shared by the layer above the seam and the hosts,
// so it depends on nothing but where each host's roots end.
#pragma once

#include <string>
#include <string_view>

// How much of the start of a name, its separators written '/', names a root as a whole:
// that part is kept as it stands and never looked up. "/" on every host; on Windows also
// a drive ("C:" for its current directory, "C:/" for its root), a network share
// ("//server/share/"), and a "//?/" name's root ("//?/C:/", "//?/UNC/server/share/").
// A "//./" name is a device's: the whole of it is its root. 0 for a relative name.
// Each host defines it (posix/posix_root.cc, windows/windows_root.cc).
std::size_t RootLength(std::string_view name);

// The directory a host path's last component is in: "." for a bare name, and a root as
// a whole ("/", "C:/", "C:", "//server/share/") for a name directly in it.
inline std::string DirectoryOf(const std::string& path) {
  const std::size_t root = RootLength(path);
  const std::size_t slash = path.find_last_of('/');
  const std::size_t end = slash == std::string::npos || slash < root ? root : slash;
  return end == 0 ? "." : path.substr(0, end);
}
