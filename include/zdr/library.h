// A library file opened at its IndexPos: its entries from a snapshot of the master
// index, their bytes read at their positions, and the edits that change it under the
// same locks, in the same flush order, as zdrtool.
//
// Thread rules. Every call may be made from any thread. The reading calls (the const
// ones: index(), entries(), find*, read*, extract, file_size, check) may run at once on one
// Library from many threads; each read is positional, with no shared file position.
// refresh() and the edits wait for the reads under way on this Library, and the reads
// for them. Another process (zdrtool, or another Library) may add meanwhile: each read
// of the file takes the shared library lock for its own length only. A read of an entry
// first checks that the entry's row still reads, in the index on disk, as the snapshot
// has it (`changed` when not), then reads its bytes. No edit moves or overwrites the
// bytes of a row in use (add appends; replace and remove leave the old bytes as a
// hole), so what comes back is the bytes of the entry that was listed, never others.
//
// Errors: every call returns them (zdr/result.h); none throws for a failure of the file
// or of the library, and none ends the process. After any failure, files this call
// opened are closed and locks it took are let go. The library's own handle stays open
// until the Library is destroyed.
//
// Locks: an edit holds the exclusive lock from its look at the index to its last flush,
// a read the shared lock; a wait that passes OpenOptions::lock_timeout ends with
// timed_out, one that OpenOptions::cancel ends with cancelled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zdr/check.h"
#include "zdr/entry.h"
#include "zdr/options.h"
#include "zdr/result.h"

namespace zdr {

// The index's own fields as the snapshot holds them.
struct IndexInfo {
  std::int64_t index_pos = 0;    // the file byte where the index begins
  std::string title;             // the stored bytes in use
  std::uint16_t file_count = 0;  // as stored (may exceed 100 in a damaged library)
  std::int32_t next_free = 0;    // as stored: from IndexPos
};

// Where a read's bytes go, a span at a time, in order. A sink that fails stops the read,
// which returns the sink's Error.
using Sink = std::function<Status(std::span<const std::byte>)>;

struct ExtractOptions {
  // false: the output file is made new, and an existing file (or a link) at the name is
  // refused with exists. true: an existing regular file there is cut and written; a link
  // at the name is still refused (access_denied), never written through.
  bool overwrite = false;
  // true (overwrite is then not looked at): the output is written whole and flushed
  // under no name, then put in place of whatever is at the name in one step (a file or a
  // link, replaced, never followed), so that the old file stays whole until the new one
  // is there and a failure leaves it as it was. A regular file replaced gives the new
  // one its permission bits. Where the host or the file system cannot make a file
  // without a name or replace a name in one step, as overwrite.
  bool replace = false;
};

class Library {
 public:
  // Opens the library file at `path` with its master index at options.index_pos and
  // reads the index (under the shared lock) into the snapshot. In read mode the file is
  // opened for reading only (a read-only file, or one on a read-only disk, reads as any
  // other); in edit mode it is opened for writing too, and with create_if_missing made
  // when missing (zdrtool's steps for a new library: made whole and named at once, under
  // the directory's lock).
  // Errors: invalid_argument (index_pos, an empty path), not_found, path_not_found,
  // access_denied (a read-only file in edit mode, a directory, a FIFO, a device),
  // short_read (no whole index at IndexPos), timed_out, cancelled, device, other.
  static Result<Library> open(const std::filesystem::path& path, const OpenOptions& options = {});

  Library(Library&&) noexcept;
  Library& operator=(Library&&) noexcept;
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  const std::filesystem::path& path() const;
  const OpenOptions& options() const;

  // The snapshot: the index's fields and its entries in use (FileCount of them, never
  // more than 100), as last read by open(), refresh() or an edit of this Library.
  IndexInfo index() const;
  std::vector<Entry> entries() const;

  // The size of the file at path() now. Errors: those of an open, device.
  Result<std::int64_t> file_size() const;

  // Reads the index again under the shared lock, from the file the name leads to now:
  // where another program put a new file at path() (a compaction renames the new library
  // over the old one), this Library opens it and reads from it from then on. On failure
  // the old snapshot stays (an entry of it then reads as `changed` where the file at the
  // name no longer holds its row).
  // Errors: short_read, timed_out, cancelled, device, other.
  Status refresh();

  // Every entry whose Name and Ext equal those of `name`, upper-cased and split at its
  // last dot ("readme.txt" finds README TXT; "Makefile" finds MAKEFILE with no Ext), in
  // slot order; none when none match. Matching is exact on the stored bytes, as `x`
  // matches, so an entry stored with lower-case letters is found by no name.
  std::vector<Entry> find_all(std::string_view name) const;
  // The one entry by that name. Errors: no_such_entry; ambiguous (detail names the
  // slots, "#2 #5").
  Result<Entry> find(std::string_view name) const;
  // The entry in slot `slot` (from 1). Errors: no_such_entry.
  Result<Entry> at(std::uint16_t slot) const;
  // "#N" for slot N, anything else a name as find() takes it.
  Result<Entry> lookup(std::string_view name_or_slot) const;

  // The entry's bytes, all of them. Errors: changed (its row is no longer as listed),
  // short_read (the file ends inside its data, or a negative Size), timed_out,
  // cancelled, device, other.
  Result<std::vector<std::byte>> read(const Entry& entry) const;
  // Up to buffer.size() bytes of the entry from byte `from` of its data (0..size);
  // returns how many were read: fewer only at the entry's end. Errors as read(), and
  // invalid_argument for a `from` outside the entry.
  Result<std::size_t> read_at(const Entry& entry, std::int64_t from,
                              std::span<std::byte> buffer) const;
  // The entry's bytes to `sink`, in pieces of at most 64 KiB. Errors as read(), and the
  // sink's own.
  Status read_to(const Entry& entry, const Sink& sink) const;
  // The entry's bytes into the file at `to`, made as ExtractOptions says (never through
  // a link), flushed to the device with its directory before this returns. The entry is
  // read whole first, so a read that fails makes no file. Without overwrite, where the
  // host can make a file appear whole (Linux), the name appears only once every byte is
  // on the device, so a failure leaves no file there; elsewhere, and when overwriting, a
  // failed write may leave part of the bytes; replacing, see ExtractOptions::replace.
  // Errors as read(), and exists, same_file (`to` leads to the library), access_denied,
  // path_not_found, short_write.
  Status extract(const Entry& entry, const std::filesystem::path& to,
                 const ExtractOptions& options = {}) const;

  // The structural findings of the snapshot against the file's size now (file_size());
  // none for a library zdrtool made. Errors: those of file_size().
  Result<std::vector<Finding>> check() const;

  // Edits (edit mode only, else read_only). Each one, under the exclusive lock, reads
  // the index afresh, makes its change, and writes the index back at IndexPos with one
  // write, flushed; new data is written and flushed before the index that records it.
  // A power cut leaves the index before the edit or after it, never an entry that
  // reads back wrong. The snapshot is the new index afterwards. An edit given an Entry
  // checks first that its row still reads as the Entry says: changed when not.

  // Adds the bytes under `name` (NAME.EXT: split at the last dot, upper-cased, never
  // cut) as a new last entry at NextFree. Errors: bad_name, full, damaged, short_write,
  // timed_out, cancelled, device, other.
  Result<Entry> add_bytes(std::string_view name, std::span<const std::byte> data);
  // Adds the file at `file`, under `name` or, when none is given, under its own file
  // name; the file is opened for reading only. Errors as add_bytes(), and not_found,
  // access_denied, same_file (the library).
  Result<Entry> add_file(const std::filesystem::path& file,
                         std::optional<std::string_view> name = std::nullopt);
  // New data for the entry: appended at NextFree and flushed, then the row points at it
  // (its old bytes stay as a hole). Errors as add_bytes() (but bad_name), and changed.
  Result<Entry> replace(const Entry& entry, std::span<const std::byte> data);
  // Removes the entry: the rows after it move up one slot, its bytes stay as a hole.
  // Errors: changed, timed_out, cancelled, device, other.
  Status remove(const Entry& entry);
  // Gives the entry a new 8.3 name (split at the last dot, upper-cased, never cut).
  // Errors: bad_name, changed, timed_out, cancelled, device, other.
  Result<Entry> rename(const Entry& entry, std::string_view new_name);
  // Rewrites the library without holes: the rows' data packed in slot order right behind
  // the index (from Offset 2437), NextFree behind the last; the bytes before IndexPos,
  // and those after the library's old end, kept where they were. The new library is
  // written whole into a new file beside the old one, flushed, then renamed over it: a
  // power cut leaves the old library or the new one, and a zdrtool or Library waiting
  // to write finds the new one. The new file takes the old one's permission bits; hard
  // links to the old file keep the old library. One already packed is left as it is.
  // Errors: damaged (data past the file's end, over the index or over other data), full
  // (packing would need more room than the library had: data before the index), other
  // with DOS 1 (the host cannot rename a file over another), short_write, timed_out,
  // cancelled, device.
  Status compact();

  struct State;  // the open library: its handle, the snapshot, the locks' bookkeeping

 private:
  explicit Library(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zdr
