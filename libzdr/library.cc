// Opening a library, its snapshot, and finding entries in it.
#include "zdr/library.h"

#include <utility>

#include "library/index_position.h"
#include "libzdr/entry_match.h"
#include "libzdr/entry_view.h"
#include "libzdr/library_state.h"

namespace zdr {
namespace {
// Opens a library and answers questions about its entries from the core's snapshot of the index.
// Library::open checks the options, opens the core's handle and hands the filled State to the
// Library, which closes the handle when destroyed. Queries copy the snapshot, so the entries they
// return are values that a later refresh does not alter. Name searches run from entries through
// find_all to find, and lookup chooses between a slot and a name.
LibraryOptions CoreOptions(const LegacyOptions& legacy) {
  LibraryOptions options;
  options.FirstIndexAtZero = legacy.index_also_at_zero;
  options.NextFreeFromFileStart = legacy.next_free_counts_index_pos;
  return options;
}

LibraryIntent IntentOf(const OpenOptions& options) {
  return options.mode == Mode::edit ? LibraryIntent::Edit : LibraryIntent::Read;
}

// The core makes a library it opens for editing where none is there; an edit-mode open
// that must not make one opens it for reading first, which refuses a missing library or
// one without a whole index.
bool MustBeThere(const OpenOptions& options) {
  return options.mode == Mode::edit && !options.create_if_missing;
}

// Opens and closes a probe under the caller's `call`, from which open then builds its error. A
// close that fails counts as a failed probe.
bool OpenedForReading(detail::CallContext& call, const std::filesystem::path& path,
                      std::int32_t indexPos, const OpenOptions& options) {
  auto probe = SharedLibrary::Open(call.Core(), path.string(), indexPos, LibraryIntent::Read,
                                   CoreOptions(options.legacy));
  return probe && probe->Close(call.Core());
}
}  // namespace

Result<Library> Library::open(const std::filesystem::path& path, const OpenOptions& options) {
  auto state = std::make_unique<State>();
  state->path = path;
  state->options = options;
  detail::CallContext call = state->Context("open");
  const std::optional<std::int32_t> indexPos = IndexPosOf(options.index_pos);
  // The position is narrowed to 32 bits and the path tested before any file is touched.
  if (!indexPos) return call.Refused(ErrorKind::invalid_argument, "no 32-bit position");
  if (path.empty()) return call.Refused(ErrorKind::invalid_argument, "an empty path");
  state->indexPos = *indexPos;
  // The probe must come before the edit open below, which would otherwise create the missing
  // library.
  if (MustBeThere(options) && !OpenedForReading(call, path, *indexPos, options))
    return call.Failed();
  state->core = SharedLibrary::Open(call.Core(), path.string(), *indexPos, IntentOf(options),
                                    CoreOptions(options.legacy));
  if (!state->core) return call.Failed();
  return Library(std::move(state));
}

Library::Library(std::unique_ptr<State> state) : state_(std::move(state)) {}
Library::Library(Library&&) noexcept = default;
Library& Library::operator=(Library&&) noexcept = default;

Library::~Library() {
  // A moved-from Library holds no state, so there is nothing to close.
  if (!state_ || !state_->core) return;
  detail::CallContext call = state_->Context("close");
  (void)state_->core->Close(call.Core());  // nothing is pending: a read-only handle's close
}

const std::filesystem::path& Library::path() const { return state_->path; }
const OpenOptions& Library::options() const { return state_->options; }

IndexInfo Library::index() const {
  const MasterIndex snapshot = state_->core->Snapshot();
  IndexInfo info;
  info.index_pos = FilePosition(state_->indexPos, 0);
  info.title = std::string(snapshot.Title.View());
  info.file_count = snapshot.FileCount.Get();
  info.next_free = snapshot.NextFree.Get();
  return info;
}

std::vector<Entry> Library::entries() const {
  const MasterIndex snapshot = state_->core->Snapshot();
  std::vector<Entry> entries;
  const std::uint16_t count = EntriesInUse(snapshot);
  entries.reserve(count);
  // Slots count from 1 and none is skipped, so slot N lands at element N - 1, which Library::at
  // relies on.
  for (std::uint16_t slot = 1; slot <= count; ++slot)
    entries.push_back(detail::EntryOfRow(snapshot, state_->indexPos, slot));
  return entries;
}

// Entry values handed out earlier keep their old contents; the edits compare them with the row
// under the lock and refuse with `changed` if they differ.
Status Library::refresh() {
  detail::CallContext call = state_->Context("refresh");
  if (!state_->core->Refresh(call.Core())) return call.Failed();
  return {};
}

std::vector<Entry> Library::find_all(std::string_view name) const {
  return detail::MatchingEntries(entries(), name);
}

Result<Entry> Library::find(std::string_view name) const {
  return detail::OneEntry(find_all(name), name);
}

// Slot 3 is all[2]; slot 0 and slots past the last row in use give no_such_entry with the detail
// "#N".
Result<Entry> Library::at(std::uint16_t slot) const {
  const std::vector<Entry> all = entries();
  if (slot >= 1 && slot <= all.size()) return all[slot - 1];
  return state_->Context("find").Refused(ErrorKind::no_such_entry, "#" + std::to_string(slot));
}

// A valid "#5" is taken as a slot and never falls back to a name, so an entry actually named "#5"
// needs find. Text such as "#0" or "#70000" is no slot and is searched for as a name.
Result<Entry> Library::lookup(std::string_view name_or_slot) const {
  if (const auto slot = detail::SlotOfText(name_or_slot)) return at(*slot);
  return find(name_or_slot);
}

}  // namespace zdr
