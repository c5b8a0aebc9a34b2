// What stat(2) shows of the mount's root and files: regular files of the entries' exact
// sizes, mode 0444 (the root 0555), with the library file's times and owner.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "fuse/library_file_stat.h"

namespace zdr_mount {

struct stat RootAttributes(const LibraryFileStat& library);
struct stat FileAttributes(const LibraryFileStat& library, std::uint64_t inode, std::int32_t size);

}  // namespace zdr_mount
