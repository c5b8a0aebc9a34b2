// A mounted library's files, and the index read again when the file changed underneath.
#include "fuse/mounted_library.h"

#include "zdr/safe_name.h"

namespace zdr_mount {
namespace {
// Answers name and inode requests from a table built from the library's index, and refills that
// table when the library file changes. The constructor fills it once; afterwards only
// TakeInChanges does, so that call has to come before a lookup meant to see a new index. Both go
// through TakeInIndex, and mutex_ keeps lookups from meeting a half-made update.
constexpr auto REFRESH_AT_MOST_EVERY = std::chrono::seconds(1);
constexpr std::size_t ROWS = 100;
}  // namespace

MountedLibrary::MountedLibrary(zdr::Library library, int codepage)
    : library_(std::move(library)), codepage_(codepage) {
  const LibraryFileStat seen = StatLibraryFile(library_.path());
  TakeInIndex(seen);
  stat_ = seen;
  last_refresh_ = Clock::now();
}

void MountedLibrary::TakeInIndex(const LibraryFileStat& seen) {
  const std::vector<zdr::Entry> entries = library_.entries();
  // The names `zdr extract` gives the same entries.
  table_.Update(seen.device, seen.inode, entries, zdr::safe_names(entries, codepage_));
  indexed_ = seen;
}

bool MountedLibrary::TakeInChanges() {
  // Taken before the index is read, so a change landing in between makes the next stat differ from
  // indexed_.
  const LibraryFileStat seen = StatLibraryFile(library_.path());
  const std::lock_guard<std::mutex> hold(mutex_);
  stat_ = seen;
  // An unreadable library stays due even when its stat equals indexed_, as when a missing file
  // comes back unchanged.
  const bool due = !seen.SameAs(indexed_) || !readable_;
  const Clock::time_point now = Clock::now();
  // A change seen 0.4 s after the last attempt gets the old answer; indexed_ still differs, so a
  // later call takes it in.
  if (!due || now - last_refresh_ < REFRESH_AT_MOST_EVERY) return readable_;
  // Set before the attempt, so failed reads are spaced out too.
  last_refresh_ = now;
  // A file gone from its name, or one whose index no longer reads, is unreadable.
  readable_ = seen.found && library_.refresh().ok();
  if (readable_) TakeInIndex(seen);
  return readable_;
}

std::shared_ptr<const MountedFile> MountedLibrary::Look(const std::string& name) {
  const std::lock_guard<std::mutex> hold(mutex_);
  // The table keeps its last good rows while unreadable: Find and Listing still answer from them.
  return readable_ ? table_.Look(name) : nullptr;
}

std::shared_ptr<const MountedFile> MountedLibrary::Find(InodeNumber inode) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return table_.Find(inode);
}

bool MountedLibrary::IsCurrent(InodeNumber inode) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return table_.IsCurrent(inode);
}

void MountedLibrary::Remember(const std::shared_ptr<const MountedFile>& file) {
  const std::lock_guard<std::mutex> hold(mutex_);
  table_.Remember(file);
}

void MountedLibrary::Forget(InodeNumber inode, std::uint64_t count) {
  const std::lock_guard<std::mutex> hold(mutex_);
  table_.Forget(inode, count);
}

std::vector<std::shared_ptr<const MountedFile>> MountedLibrary::Listing() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return table_.Listing();
}

LibraryFileStat MountedLibrary::FileStat() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return stat_;
}

LibraryTotals MountedLibrary::Totals() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  const std::size_t entries = table_.Listing().size();
  // The counts are unsigned, hence the guard: 30 entries leave 70 rows, 100 or more leave 0.
  return {stat_.size, entries, entries < ROWS ? ROWS - entries : 0};
}

zdr::Result<std::size_t> MountedLibrary::Read(const zdr::Entry& entry, std::int64_t from,
                                              std::span<std::byte> buffer) const {
  return library_.read_at(entry, from, buffer);
}

}  // namespace zdr_mount
