// The parts of the mount's request table, each filled in by its own file.
#pragma once

#include "fuse/operations.h"

namespace zdr_mount {

class MountedLibrary;

void AddDirectoryOperations(fuse_lowlevel_ops& operations);  // the root and its names
void AddReadOperations(fuse_lowlevel_ops& operations);       // opening and reading a file
void AddRefusedOperations(fuse_lowlevel_ops& operations);    // every change: EROFS

// The session's library, for a request.
MountedLibrary& LibraryOf(fuse_req_t request);

// How long the kernel may keep a name or attributes before asking again.
inline constexpr double CACHE_SECONDS = 1.0;

}  // namespace zdr_mount
