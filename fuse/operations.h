// The FUSE requests a mounted library answers, for the low-level session: the root
// directory, its files and their bytes; every request that would change them is
// refused with EROFS. The session's user data is the MountedLibrary.
#pragma once

#define FUSE_USE_VERSION 312
#include <fuse_lowlevel.h>

namespace zdr_mount {

fuse_lowlevel_ops MountOperations();

}  // namespace zdr_mount
