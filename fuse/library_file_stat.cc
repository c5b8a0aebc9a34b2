// stat(2) of the library file: the one host call the mount makes about the library itself.
#include "fuse/library_file_stat.h"

#include <sys/stat.h>

namespace zdr_mount {
namespace {
bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

bool LibraryFileStat::SameAs(const LibraryFileStat& other) const {
  return found == other.found && device == other.device && inode == other.inode &&
         size == other.size && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed);
}

LibraryFileStat StatLibraryFile(const std::filesystem::path& path) {
  struct stat seen {};
  LibraryFileStat result;
  if (::stat(path.c_str(), &seen) != 0) return result;
  result.found = true;
  result.device = seen.st_dev;
  result.inode = seen.st_ino;
  result.size = seen.st_size;
  result.accessed = seen.st_atim;
  result.modified = seen.st_mtim;
  result.changed = seen.st_ctim;
  result.owner = seen.st_uid;
  result.group = seen.st_gid;
  return result;
}

}  // namespace zdr_mount
