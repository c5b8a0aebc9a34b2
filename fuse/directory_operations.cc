// The root directory: its names, their attributes, its listing and the library's
// totals. Each request that looks at the root first takes in a change underneath.
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "fuse/file_attributes.h"
#include "fuse/mounted_library.h"
#include "fuse/operation_parts.h"

namespace zdr_mount {
namespace {
// The listing an opendir took, so that a listing read in several requests stays whole
// whatever happens underneath meanwhile.
struct DirectoryListing {
  std::vector<std::shared_ptr<const MountedFile>> files;
};

fuse_entry_param EntryReply(const MountedLibrary& library, const MountedFile& file) {
  fuse_entry_param reply{};
  reply.ino = file.inode;
  reply.attr = FileAttributes(library.FileStat(), file.inode, file.entry.size);
  reply.attr_timeout = CACHE_SECONDS;
  reply.entry_timeout = CACHE_SECONDS;
  return reply;
}

void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
  MountedLibrary& library = LibraryOf(request);
  if (parent != ROOT_INODE) {
    fuse_reply_err(request, ENOTDIR);
    return;
  }
  if (!library.TakeInChanges()) {
    fuse_reply_err(request, EIO);
    return;
  }
  const std::shared_ptr<const MountedFile> file = library.Look(name);
  if (!file) {
    fuse_reply_err(request, ENOENT);
    return;
  }
  const fuse_entry_param reply = EntryReply(library, *file);
  if (fuse_reply_entry(request, &reply) != 0) library.Forget(file->inode, 1);
}

void Forget(fuse_req_t request, fuse_ino_t inode, uint64_t count) {
  LibraryOf(request).Forget(inode, count);
  fuse_reply_none(request);
}

void ForgetMany(fuse_req_t request, size_t count, fuse_forget_data* forgets) {
  MountedLibrary& library = LibraryOf(request);
  for (size_t i = 0; i < count; ++i) library.Forget(forgets[i].ino, forgets[i].nlookup);
  fuse_reply_none(request);
}

void Getattr(fuse_req_t request, fuse_ino_t inode, fuse_file_info*) {
  MountedLibrary& library = LibraryOf(request);
  if (inode == ROOT_INODE) {
    // The root stays there when the library became unreadable, so the mount can be
    // looked at and unmounted.
    (void)library.TakeInChanges();
    const struct stat attributes = RootAttributes(library.FileStat());
    fuse_reply_attr(request, &attributes, CACHE_SECONDS);
    return;
  }
  const std::shared_ptr<const MountedFile> file = library.Find(inode);
  if (!file) {
    fuse_reply_err(request, ENOENT);
    return;
  }
  const struct stat attributes = FileAttributes(library.FileStat(), inode, file->entry.size);
  fuse_reply_attr(request, &attributes, CACHE_SECONDS);
}

void Opendir(fuse_req_t request, fuse_ino_t inode, fuse_file_info* info) {
  MountedLibrary& library = LibraryOf(request);
  if (inode != ROOT_INODE) {
    fuse_reply_err(request, ENOTDIR);
    return;
  }
  if (!library.TakeInChanges()) {
    fuse_reply_err(request, EIO);
    return;
  }
  auto listing = std::make_unique<DirectoryListing>();
  listing->files = library.Listing();
  info->fh = reinterpret_cast<uint64_t>(listing.get());
  // Once the kernel has the handle, the listing is its until releasedir.
  if (fuse_reply_open(request, info) == 0) (void)listing.release();
}

// One name of the listing into `buffer` at `used`: its size, or more than the room left
// when it does not fit (and then nothing was written). Names 0 and 1 are "." and "..".
size_t AddName(fuse_req_t request, const DirectoryListing& listing, size_t at, bool plus,
               char* buffer, size_t room) {
  const off_t next = static_cast<off_t>(at + 1);
  if (at < 2) {
    struct stat attributes {};
    attributes.st_ino = ROOT_INODE;
    attributes.st_mode = S_IFDIR;
    const char* dots = at == 0 ? "." : "..";
    if (!plus) return fuse_add_direntry(request, buffer, room, dots, &attributes, next);
    fuse_entry_param none{};  // inode 0: the kernel counts no lookup for it
    none.attr = attributes;
    return fuse_add_direntry_plus(request, buffer, room, dots, &none, next);
  }
  const MountedFile& file = *listing.files[at - 2];
  MountedLibrary& library = LibraryOf(request);
  if (!plus) {
    const struct stat attributes = FileAttributes(library.FileStat(), file.inode, file.entry.size);
    return fuse_add_direntry(request, buffer, room, file.name.c_str(), &attributes, next);
  }
  const fuse_entry_param reply = EntryReply(library, file);
  return fuse_add_direntry_plus(request, buffer, room, file.name.c_str(), &reply, next);
}

void ReadListing(fuse_req_t request, size_t size, off_t from, fuse_file_info* info, bool plus) {
  const auto& listing = *reinterpret_cast<const DirectoryListing*>(info->fh);
  MountedLibrary& library = LibraryOf(request);
  std::vector<char> buffer(size);
  size_t used = 0;
  for (size_t at = static_cast<size_t>(from); at < listing.files.size() + 2; ++at) {
    const size_t added = AddName(request, listing, at, plus, buffer.data() + used, size - used);
    if (added > size - used) break;
    used += added;
    // A name listed with its attributes is one the kernel now remembers.
    if (plus && at >= 2) library.Remember(listing.files[at - 2]);
  }
  fuse_reply_buf(request, buffer.data(), used);
}

void Readdir(fuse_req_t request, fuse_ino_t, size_t size, off_t from, fuse_file_info* info) {
  ReadListing(request, size, from, info, false);
}

void Readdirplus(fuse_req_t request, fuse_ino_t, size_t size, off_t from, fuse_file_info* info) {
  ReadListing(request, size, from, info, true);
}

void Releasedir(fuse_req_t request, fuse_ino_t, fuse_file_info* info) {
  delete reinterpret_cast<DirectoryListing*>(info->fh);
  fuse_reply_err(request, 0);
}

// The library's totals: its file's bytes, none free (nothing can be written here), its
// 100 rows as the files, the rows not in use as the free ones.
void Statfs(fuse_req_t request, fuse_ino_t) {
  MountedLibrary& library = LibraryOf(request);
  (void)library.TakeInChanges();
  const LibraryTotals totals = library.Totals();
  struct statvfs reply {};
  reply.f_bsize = 4096;
  reply.f_frsize = 1;
  reply.f_blocks = static_cast<fsblkcnt_t>(totals.file_size);
  reply.f_files = static_cast<fsfilcnt_t>(totals.entries + totals.free_rows);
  reply.f_ffree = static_cast<fsfilcnt_t>(totals.free_rows);
  reply.f_favail = reply.f_ffree;
  reply.f_namemax = 255;
  fuse_reply_statfs(request, &reply);
}
}  // namespace

void AddDirectoryOperations(fuse_lowlevel_ops& operations) {
  operations.lookup = Lookup;
  operations.forget = Forget;
  operations.forget_multi = ForgetMany;
  operations.getattr = Getattr;
  operations.opendir = Opendir;
  operations.readdir = Readdir;
  operations.readdirplus = Readdirplus;
  operations.releasedir = Releasedir;
  operations.statfs = Statfs;
}

}  // namespace zdr_mount
