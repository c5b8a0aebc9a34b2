// The stat(2) fields of the root and of each file.
#include "fuse/file_attributes.h"

#include "fuse/entry_table.h"

namespace zdr_mount {
namespace {
struct stat LikeTheLibrary(const LibraryFileStat& library) {
  struct stat attributes {};
  attributes.st_uid = library.owner;
  attributes.st_gid = library.group;
  attributes.st_atim = library.accessed;
  attributes.st_mtim = library.modified;
  attributes.st_ctim = library.changed;
  return attributes;
}
}  // namespace

struct stat RootAttributes(const LibraryFileStat& library) {
  struct stat attributes = LikeTheLibrary(library);
  attributes.st_ino = ROOT_INODE;
  attributes.st_mode = S_IFDIR | 0555;
  attributes.st_nlink = 2;
  return attributes;
}

struct stat FileAttributes(const LibraryFileStat& library, std::uint64_t inode, std::int32_t size) {
  struct stat attributes = LikeTheLibrary(library);
  attributes.st_ino = inode;
  attributes.st_mode = S_IFREG | 0444;
  attributes.st_nlink = 1;
  // A negative Size comes only from damage; such an entry reads as nothing (EIO).
  attributes.st_size = size < 0 ? 0 : size;
  attributes.st_blocks = (attributes.st_size + 511) / 512;
  return attributes;
}

}  // namespace zdr_mount
