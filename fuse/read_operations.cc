// Opening and reading a file. The open file keeps the entry as it was listed, and every
// read is one positional read of its bytes through the API, which checks first that the
// row still reads so: a row changed since gives EIO, never another entry's bytes. No
// library lock is held between reads, so an open file holds up no writer.
#include <fcntl.h>

#include <cerrno>
#include <memory>
#include <span>

#include "fuse/mounted_library.h"
#include "fuse/operation_parts.h"

namespace zdr_mount {
namespace {
struct OpenFile {
  zdr::Entry entry;
};

void Open(fuse_req_t request, fuse_ino_t inode, fuse_file_info* info) {
  MountedLibrary& library = LibraryOf(request);
  if ((info->flags & O_ACCMODE) != O_RDONLY || (info->flags & O_TRUNC) != 0) {
    fuse_reply_err(request, EROFS);
    return;
  }
  (void)library.TakeInChanges();
  const std::shared_ptr<const MountedFile> file = library.Find(inode);
  if (!file) {
    fuse_reply_err(request, ENOENT);
    return;
  }
  // A name the kernel still has for a row that has changed: ESTALE makes it look the
  // name up again, and open the row the index holds now.
  if (!library.IsCurrent(inode)) {
    fuse_reply_err(request, ESTALE);
    return;
  }
  auto open = std::make_unique<OpenFile>(OpenFile{file->entry});
  info->fh = reinterpret_cast<uint64_t>(open.get());
  // An inode stands for one row, whose bytes no edit changes: the kernel's pages of it
  // stay good from one open to the next.
  info->keep_cache = 1;
  // Once the kernel has the handle, the open file is its until release.
  if (fuse_reply_open(request, info) == 0) (void)open.release();
}

void Read(fuse_req_t request, fuse_ino_t, size_t size, off_t from, fuse_file_info* info) {
  const zdr::Entry& entry = reinterpret_cast<const OpenFile*>(info->fh)->entry;
  if (entry.size < 0 || from < 0) {
    fuse_reply_err(request, EIO);
    return;
  }
  if (from >= entry.size) {
    fuse_reply_buf(request, nullptr, 0);
    return;
  }
  const auto left = static_cast<size_t>(entry.size - from);
  const size_t wanted = size < left ? size : left;
  const auto buffer = std::make_unique_for_overwrite<std::byte[]>(wanted);
  const zdr::Result<std::size_t> read =
      LibraryOf(request).Read(entry, from, std::span<std::byte>(buffer.get(), wanted));
  if (!read) {
    fuse_reply_err(request, EIO);
    return;
  }
  fuse_reply_buf(request, reinterpret_cast<const char*>(buffer.get()), *read);
}

void Release(fuse_req_t request, fuse_ino_t, fuse_file_info* info) {
  delete reinterpret_cast<OpenFile*>(info->fh);
  fuse_reply_err(request, 0);
}
}  // namespace

void AddReadOperations(fuse_lowlevel_ops& operations) {
  operations.open = Open;
  operations.read = Read;
  operations.release = Release;
}

}  // namespace zdr_mount
