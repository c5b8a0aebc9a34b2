// The edits: each one runs as one edit of the core (the exclusive lock, the index read
// afresh, data appended and flushed, the index written once), with the row changes made
// by the index edits of library/index_edit.h and the name rule of entry_name_text.h.
#include <utility>

#include "library/entry_name_text.h"
#include "library/index_edit.h"
#include "libzdr/entry_view.h"
#include "libzdr/library_state.h"
#include "zdr/library.h"

namespace zdr {
namespace {
// An edit of the core, begun: the exclusive lock held and the index read afresh.
Status Begin(Library::State& state, detail::CallContext& call, LibraryEdit& edit) {
  if (state.options.mode != Mode::edit) return call.Refused(ErrorKind::read_only);
  if (!state.core->Edit(call.Core(), edit)) return call.Failed();
  return {};
}

// Ends an edit that changes nothing with the refusal `why`: the lock let go, no write.
Error GiveUp(LibraryEdit& edit, detail::CallContext& call, Error why) {
  if (!edit.Abandon(call.Core())) return call.Failed();
  return why;
}

// Writes the edited index once and flushes it; the snapshot is then that index.
Status Finish(LibraryEdit& edit, detail::CallContext& call) {
  if (!edit.Commit(call.Core())) return call.Failed();
  return {};
}

// The entry's row, found under the lock as the caller's Entry says it is.
Status CheckEntry(LibraryEdit& edit, const Entry& entry, detail::CallContext& call) {
  if (detail::RowStillIs(edit.Index(), entry)) return {};
  return GiveUp(edit, call, call.Refused(ErrorKind::changed, entry.filename));
}

// Records stored data as a new last row named `name`, the row written whole (no bytes of
// an earlier use behind the text).
std::uint16_t AddRow(MasterIndex& index, const EntryName& name, const StoredData& stored) {
  const auto slot = static_cast<std::uint16_t>(index.FileCount.Get() + 1);
  IndexEntry& row = index.Entry(slot);
  row = DefaultIndex().Entry(slot);
  row.Name.Assign(name.Name.View());
  row.Ext.Assign(name.Ext.View());
  row.Offset.Set(stored.Offset);
  row.Size.Set(stored.Size);
  index.FileCount.Set(slot);
  return slot;
}

// The data comes from a source that `append` stores at NextFree.
template <class Append>
Result<Entry> AddEntry(Library::State& state, std::string_view text, const char* operation,
                       Append append) {
  detail::CallContext call = state.Context(operation);
  EntryName name;
  if (const EditOutcome named = EntryNameFromText(text, name); named != EditOutcome::Done)
    return call.Refused(named);
  LibraryEdit edit;
  if (Status begun = Begin(state, call, edit); !begun) return begun.error();
  if (!HasRowFree(edit.Index()))
    return GiveUp(edit, call, call.Refused(ErrorKind::full, "no free row"));
  StoredData stored;
  if (!append(edit, call, stored)) return call.Failed();
  if (stored.Room != DataRoom::Free) return GiveUp(edit, call, call.Refused(stored.Room));
  const std::uint16_t slot = AddRow(edit.Index(), name, stored);
  const Entry added = detail::EntryOfRow(edit.Index(), state.indexPos, slot);
  if (Status done = Finish(edit, call); !done) return done.error();
  return added;
}
}  // namespace

Result<Entry> Library::add_bytes(std::string_view name, std::span<const std::byte> data) {
  return AddEntry(*state_, name, "add",
                  [data](LibraryEdit& edit, detail::CallContext& call, StoredData& stored) {
                    return edit.AppendBytes(call.Core(), data.data(), data.size(), stored);
                  });
}

Result<Entry> Library::add_file(const std::filesystem::path& file,
                                std::optional<std::string_view> name) {
  const std::string ownName = file.filename().string();
  return AddEntry(*state_, name.value_or(ownName), "add",
                  [&file](LibraryEdit& edit, detail::CallContext& call, StoredData& stored) {
                    return edit.AppendFile(call.Core(), file.string(), stored);
                  });
}

Result<Entry> Library::replace(const Entry& entry, std::span<const std::byte> data) {
  detail::CallContext call = state_->Context("replace");
  LibraryEdit edit;
  if (Status begun = Begin(*state_, call, edit); !begun) return begun.error();
  if (Status same = CheckEntry(edit, entry, call); !same) return same.error();
  const ReplacePlan plan = PlanReplace(edit.Index(), state_->indexPos, entry.slot,
                                       static_cast<std::int64_t>(data.size()));
  if (plan.Outcome != EditOutcome::Done) return GiveUp(edit, call, call.Refused(plan.Outcome));
  StoredData stored;
  if (!edit.AppendBytes(call.Core(), data.data(), data.size(), stored)) return call.Failed();
  if (stored.Room != DataRoom::Free) return GiveUp(edit, call, call.Refused(stored.Room));
  edit.Index() = plan.Index;  // the row repointed at the bytes just stored, NextFree past them
  const Entry replaced = detail::EntryOfRow(edit.Index(), state_->indexPos, entry.slot);
  if (Status done = Finish(edit, call); !done) return done.error();
  return replaced;
}

Status Library::remove(const Entry& entry) {
  detail::CallContext call = state_->Context("remove");
  LibraryEdit edit;
  if (Status begun = Begin(*state_, call, edit); !begun) return begun;
  if (Status same = CheckEntry(edit, entry, call); !same) return same;
  if (const EditOutcome removed = RemoveEntry(edit.Index(), entry.slot);
      removed != EditOutcome::Done)
    return GiveUp(edit, call, call.Refused(removed));
  return Finish(edit, call);
}

Result<Entry> Library::rename(const Entry& entry, std::string_view new_name) {
  detail::CallContext call = state_->Context("rename");
  EntryName name;
  if (const EditOutcome named = EntryNameFromText(new_name, name); named != EditOutcome::Done)
    return call.Refused(named);
  LibraryEdit edit;
  if (Status begun = Begin(*state_, call, edit); !begun) return begun.error();
  if (Status same = CheckEntry(edit, entry, call); !same) return same.error();
  if (const EditOutcome renamed = RenameEntry(edit.Index(), entry.slot, new_name);
      renamed != EditOutcome::Done)
    return GiveUp(edit, call, call.Refused(renamed));
  const Entry result = detail::EntryOfRow(edit.Index(), state_->indexPos, entry.slot);
  if (Status done = Finish(edit, call); !done) return done.error();
  return result;
}

}  // namespace zdr
