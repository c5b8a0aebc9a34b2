// The inode numbers of a mounted library's rows, and the lookup counts that keep a file
// the kernel still knows.
#include "fuse/entry_table.h"

namespace zdr_mount {

// Gives each row of the index an inode number that survives refreshes and counts the kernel's
// lookups of it. Update matches rows by their full key, reuses or hands out numbers, and rebuilds
// the name map and the listing. Look and Remember raise a count and Forget lowers it; a record
// leaves known_ only when it has no lookups and is not current.
EntryTable::RowKey EntryTable::KeyOf(std::uint64_t device, std::uint64_t inode,
                                     const zdr::Entry& entry) {
  return {device, inode, entry.slot, entry.raw_name, entry.raw_ext, entry.offset, entry.size};
}

void EntryTable::Update(std::uint64_t file_device, std::uint64_t file_inode,
                        const std::vector<zdr::Entry>& entries,
                        const std::vector<std::string>& names) {
  std::map<RowKey, InodeNumber> rows;
  by_name_.clear();
  listing_.clear();
  // Every mark is cleared first and set again for the rows still present, so what stays false has
  // left the index.
  for (auto& [number, known] : known_) known.current = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RowKey key = KeyOf(file_device, file_inode, entries[i]);
    const auto before = by_row_.find(key);
    const bool kept = before != by_row_.end() && known_.count(before->second) != 0;
    // With numbers starting at 2, two first rows get 2 and 3. If the second then changes size, its
    // key is not found and it gets 4, while 3 stays for as long as the kernel has lookups of it.
    const InodeNumber number = kept ? before->second : next_inode_++;
    KnownFile& known = known_[number];
    // The same row under another name (a duplicate before it went): a new copy.
    if (!known.file || known.file->name != names[i])
      known.file = std::make_shared<const MountedFile>(MountedFile{number, names[i], entries[i]});
    known.current = true;
    rows[key] = number;
    by_name_[names[i]] = number;
    listing_.push_back(number);
  }
  // Replaced only after the loop, which needs the old keys to find the numbers to keep.
  by_row_ = std::move(rows);
  DropForgotten();
}

std::shared_ptr<const MountedFile> EntryTable::Look(const std::string& name) {
  const auto found = by_name_.find(name);
  if (found == by_name_.end()) return nullptr;
  KnownFile& known = known_.at(found->second);
  ++known.lookups;
  return known.file;
}

std::shared_ptr<const MountedFile> EntryTable::Find(InodeNumber inode) const {
  const auto found = known_.find(inode);
  return found == known_.end() ? nullptr : found->second.file;
}

bool EntryTable::IsCurrent(InodeNumber inode) const {
  const auto found = known_.find(inode);
  return found != known_.end() && found->second.current;
}

void EntryTable::Remember(const std::shared_ptr<const MountedFile>& file) {
  KnownFile& known = known_[file->inode];
  // A listing's file dropped since the listing was taken comes back, no longer current.
  if (!known.file) known.file = file;
  ++known.lookups;
}

void EntryTable::Forget(InodeNumber inode, std::uint64_t count) {
  const auto found = known_.find(inode);
  if (found == known_.end()) return;
  KnownFile& known = found->second;
  // Stops at zero: forgetting 5 of 3 lookups would otherwise wrap the unsigned count.
  known.lookups = count >= known.lookups ? 0 : known.lookups - count;
  // A current file stays even at zero, since by_name_ and listing_ still lead to it through at().
  if (known.lookups == 0 && !known.current) known_.erase(found);
}

std::vector<std::shared_ptr<const MountedFile>> EntryTable::Listing() const {
  std::vector<std::shared_ptr<const MountedFile>> files;
  for (const InodeNumber number : listing_) files.push_back(known_.at(number).file);
  return files;
}

void EntryTable::DropForgotten() {
  for (auto at = known_.begin(); at != known_.end();) {
    if (at->second.lookups == 0 && !at->second.current)
      at = known_.erase(at);
    else
      ++at;
  }
}

}  // namespace zdr_mount
