// The library file as the host sees it, outside the API: the times and owner the mount's
// files show, and the marks by which a change of the file underneath is noticed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>

namespace zdr_mount {

struct LibraryFileStat {
  bool found = false;  // false: the name leads to no file (or one that cannot be looked at)
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  timespec accessed{};
  timespec modified{};
  timespec changed{};  // the inode's change time: a rename over the name or a chmod
  uid_t owner = 0;
  gid_t group = 0;

  // Whether a refresh could find the index other than it was: another file at the name,
  // another size, or a write or a status change since.
  bool SameAs(const LibraryFileStat& other) const;
};

LibraryFileStat StatLibraryFile(const std::filesystem::path& path);

}  // namespace zdr_mount
