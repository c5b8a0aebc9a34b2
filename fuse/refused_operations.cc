// Every request that would change the mount: refused with EROFS, as a read-only file
// system refuses them (the mount is made read-only too, so the kernel refuses most of
// them itself before they come here).
#include <cerrno>

#include "fuse/operation_parts.h"

namespace zdr_mount {
namespace {
// Answers requests that would alter files, names or extended attributes with one error reply and
// touches nothing else. The handlers differ only in the parameter lists that the libfuse table
// demands; they leave all but the request unnamed, since the answer depends on nothing in it.
// AddRefusedOperations puts them in the table before the session is made, and each must reply
// exactly once, or the calling process would keep waiting.
void RefuseSetattr(fuse_req_t request, fuse_ino_t, struct stat*, int, fuse_file_info*) {
  fuse_reply_err(request, EROFS);
}
void RefuseMknod(fuse_req_t request, fuse_ino_t, const char*, mode_t, dev_t) {
  fuse_reply_err(request, EROFS);
}
void RefuseMkdir(fuse_req_t request, fuse_ino_t, const char*, mode_t) {
  fuse_reply_err(request, EROFS);
}
// Serves both unlink and rmdir, whose handlers have the same signature.
void RefuseRemoval(fuse_req_t request, fuse_ino_t, const char*) { fuse_reply_err(request, EROFS); }
void RefuseSymlink(fuse_req_t request, const char*, fuse_ino_t, const char*) {
  fuse_reply_err(request, EROFS);
}
void RefuseRename(fuse_req_t request, fuse_ino_t, const char*, fuse_ino_t, const char*,
                  unsigned int) {
  fuse_reply_err(request, EROFS);
}
void RefuseLink(fuse_req_t request, fuse_ino_t, fuse_ino_t, const char*) {
  fuse_reply_err(request, EROFS);
}
void RefuseWrite(fuse_req_t request, fuse_ino_t, const char*, size_t, off_t, fuse_file_info*) {
  fuse_reply_err(request, EROFS);
}
void RefuseCreate(fuse_req_t request, fuse_ino_t, const char*, mode_t, fuse_file_info*) {
  fuse_reply_err(request, EROFS);
}
void RefuseSetxattr(fuse_req_t request, fuse_ino_t, const char*, const char*, size_t, int) {
  fuse_reply_err(request, EROFS);
}
void RefuseRemovexattr(fuse_req_t request, fuse_ino_t, const char*) {
  fuse_reply_err(request, EROFS);
}
void RefuseFallocate(fuse_req_t request, fuse_ino_t, int, off_t, off_t, fuse_file_info*) {
  fuse_reply_err(request, EROFS);
}
void RefuseCopy(fuse_req_t request, fuse_ino_t, off_t, fuse_file_info*, fuse_ino_t, off_t,
                fuse_file_info*, size_t, int) {
  fuse_reply_err(request, EROFS);
}
}  // namespace

// Sets only the fields for changes, so the handlers the other parts put in the table stay. A field
// left null would have libfuse answer ENOSYS, which tells the caller that the call is unsupported,
// not that the file system is read-only.
void AddRefusedOperations(fuse_lowlevel_ops& operations) {
  operations.setattr = RefuseSetattr;
  operations.mknod = RefuseMknod;
  operations.mkdir = RefuseMkdir;
  operations.unlink = RefuseRemoval;
  operations.rmdir = RefuseRemoval;
  operations.symlink = RefuseSymlink;
  operations.rename = RefuseRename;
  operations.link = RefuseLink;
  // Open already turns away every access mode but O_RDONLY, so this stands behind that check.
  operations.write = RefuseWrite;
  operations.create = RefuseCreate;
  operations.setxattr = RefuseSetxattr;
  operations.removexattr = RefuseRemovexattr;
  operations.fallocate = RefuseFallocate;
  operations.copy_file_range = RefuseCopy;
}

}  // namespace zdr_mount
