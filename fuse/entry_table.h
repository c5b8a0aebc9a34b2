// The mount's files and their inode numbers. Each number stands for one row of one
// library file (its slot and its stored fields): a row that changes gets a new number,
// so a file opened on the old row (and the kernel's cached pages of it) can never show
// the new row's bytes, and a name that leads to a new row is a new file to the kernel.
// Numbers are never given twice in a mount's life. Not thread-safe: MountedLibrary
// guards it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "zdr/entry.h"

namespace zdr_mount {

using InodeNumber = std::uint64_t;
inline constexpr InodeNumber ROOT_INODE = 1;

// One file of the mount as a request sees it: a copy, safe to use after the table moved on.
struct MountedFile {
  InodeNumber inode = 0;
  std::string name;  // its name in the root as last listed
  zdr::Entry entry;
};

class EntryTable {
 public:
  // The index as it now reads (`entries` in slot order, `names` their names in the
  // root), from the file (device, inode) at the library's name.
  void Update(std::uint64_t file_device, std::uint64_t file_inode,
              const std::vector<zdr::Entry>& entries, const std::vector<std::string>& names);

  // The current file by that name in the root; the kernel now remembers it once more.
  std::shared_ptr<const MountedFile> Look(const std::string& name);
  // The file the kernel knows by `inode`, current or not; nothing when it knows none.
  std::shared_ptr<const MountedFile> Find(InodeNumber inode) const;
  // Whether `inode` stands for a row the index holds now.
  bool IsCurrent(InodeNumber inode) const;
  // The kernel remembers `file` once more (a listing that carries its attributes).
  void Remember(const std::shared_ptr<const MountedFile>& file);
  // The kernel forgets `count` of its lookups of `inode`; a file that is no longer
  // current is dropped with the last.
  void Forget(InodeNumber inode, std::uint64_t count);

  // The current files in slot order.
  std::vector<std::shared_ptr<const MountedFile>> Listing() const;
  // How many files the kernel still knows, current or not (for the tests' look at forget).
  std::size_t Known() const { return known_.size(); }

 private:
  // A row as it identifies a file: the library file, the slot, the stored fields.
  using RowKey = std::tuple<std::uint64_t, std::uint64_t, std::uint16_t, std::vector<std::byte>,
                            std::vector<std::byte>, std::int32_t, std::int32_t>;
  // A file's copy is never changed once made, since requests may hold it.
  struct KnownFile {
    std::shared_ptr<const MountedFile> file;
    std::uint64_t lookups = 0;
    bool current = false;  // false once its row is no longer in the index
  };
  static RowKey KeyOf(std::uint64_t device, std::uint64_t inode, const zdr::Entry& entry);
  void DropForgotten();

  InodeNumber next_inode_ = ROOT_INODE + 1;
  std::map<InodeNumber, KnownFile> known_;  // every file current or still remembered
  std::map<RowKey, InodeNumber> by_row_;
  std::map<std::string, InodeNumber> by_name_;
  std::vector<InodeNumber> listing_;
};

}  // namespace zdr_mount
