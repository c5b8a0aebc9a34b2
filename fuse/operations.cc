// The whole request table of a mount.
#include "fuse/operations.h"

#include "fuse/mounted_library.h"
#include "fuse/operation_parts.h"

namespace zdr_mount {

MountedLibrary& LibraryOf(fuse_req_t request) {
  return *static_cast<MountedLibrary*>(fuse_req_userdata(request));
}

fuse_lowlevel_ops MountOperations() {
  fuse_lowlevel_ops operations{};
  AddDirectoryOperations(operations);
  AddReadOperations(operations);
  AddRefusedOperations(operations);
  return operations;
}

}  // namespace zdr_mount
