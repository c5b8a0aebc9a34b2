// The library behind a mount: the API's Library, the files its index shows, and the rule
// by which a change underneath is taken in. Before any request that looks at the root,
// the library file is looked at (a stat); when another file is at its name, or its size
// or times changed, the index is read again, at most once a second. A library whose
// index no longer reads is unreadable until one reads again: its root then lists
// nothing and names nothing (EIO), and the mount stays up.
//
// Thread rules: every call may be made from any of the session's threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuse/entry_table.h"
#include "fuse/library_file_stat.h"
#include "zdr/library.h"

namespace zdr_mount {

// The index's counts that statfs reports.
struct LibraryTotals {
  std::int64_t file_size = 0;
  std::size_t entries = 0;
  std::size_t free_rows = 0;
};

class MountedLibrary {
 public:
  // The library opened by the API with `options`, its files named by `codepage`.
  MountedLibrary(zdr::Library library, int codepage);

  // Takes in a change of the library underneath, when there is one to see and the last
  // refresh was a second ago or more. False: the library is unreadable.
  bool TakeInChanges();

  // The current file by that name; the kernel remembers it once more.
  std::shared_ptr<const MountedFile> Look(const std::string& name);
  std::shared_ptr<const MountedFile> Find(InodeNumber inode) const;
  bool IsCurrent(InodeNumber inode) const;
  void Remember(const std::shared_ptr<const MountedFile>& file);
  void Forget(InodeNumber inode, std::uint64_t count);
  std::vector<std::shared_ptr<const MountedFile>> Listing() const;

  // The library file as last looked at: its times and owner are every file's.
  LibraryFileStat FileStat() const;
  LibraryTotals Totals() const;

  // Up to buffer.size() bytes of `entry` from byte `from`, through the API, which checks
  // first that the row still reads as listed.
  zdr::Result<std::size_t> Read(const zdr::Entry& entry, std::int64_t from,
                                std::span<std::byte> buffer) const;

 private:
  using Clock = std::chrono::steady_clock;
  void TakeInIndex(const LibraryFileStat& seen);

  zdr::Library library_;
  const int codepage_;
  mutable std::mutex mutex_;  // guards what follows
  EntryTable table_;
  LibraryFileStat stat_;     // the file as last looked at
  LibraryFileStat indexed_;  // the file as it was when its index last read
  bool readable_ = true;
  Clock::time_point last_refresh_;
};

}  // namespace zdr_mount
