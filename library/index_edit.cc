// Row edits on a master index in memory; each one checks everything it refuses before it
// changes a byte.
#include "library/index_edit.h"

#include "library/data_room.h"
#include "library/entry_name_text.h"
#include "library/index_position.h"

namespace {
// The refusal of an edit of `slot`, or Done when the slot is a row in use.
EditOutcome SlotOutcome(const MasterIndex& index, std::uint16_t slot) {
  if (index.FileCount.Get() > MAX_ENTRIES) return EditOutcome::TooManyEntries;
  if (slot == 0 || slot > index.FileCount.Get()) return EditOutcome::NoSuchSlot;
  return EditOutcome::Done;
}

// Whether NextFree + `size` is still an Offset: adding keeps every row's end, and so
// NextFree, inside the positive 32-bit numbers.
bool EndFitsAnOffset(std::int32_t nextFree, std::int64_t size) {
  return size <= INT32_MAX && nextFree + size <= INT32_MAX;
}

EditOutcome RoomOutcome(const MasterIndex& index, std::int32_t indexPos, std::int64_t size) {
  if (size < 0) return EditOutcome::NegativeSize;
  const DataRoom room = RoomForData(index, indexPos, size);
  if (room == DataRoom::Damaged) return EditOutcome::Damaged;
  if (room == DataRoom::Full || !EndFitsAnOffset(index.NextFree.Get(), size))
    return EditOutcome::Full;
  return EditOutcome::Done;
}
}  // namespace

EditOutcome RemoveEntry(MasterIndex& index, std::uint16_t slot) {
  const EditOutcome outcome = SlotOutcome(index, slot);
  if (outcome != EditOutcome::Done) return outcome;
  const std::uint16_t count = index.FileCount.Get();
  for (std::uint16_t n = slot; n < count; ++n) index.Entry(n) = index.Entry(n + 1);
  index.Entry(count) = DefaultIndex().Entry(count);
  index.FileCount.Set(static_cast<std::uint16_t>(count - 1));
  return EditOutcome::Done;
}

EditOutcome RenameEntry(MasterIndex& index, std::uint16_t slot, std::string_view name) {
  const EditOutcome outcome = SlotOutcome(index, slot);
  if (outcome != EditOutcome::Done) return outcome;
  EntryName entryName;
  const EditOutcome named = EntryNameFromText(name, entryName);
  if (named != EditOutcome::Done) return named;
  IndexEntry& row = index.Entry(slot);
  row.Name = entryName.Name;
  row.Ext = entryName.Ext;
  return EditOutcome::Done;
}

ReplacePlan PlanReplace(const MasterIndex& index, std::int32_t indexPos, std::uint16_t slot,
                        std::int64_t newSize) {
  ReplacePlan plan;
  plan.Index = index;
  plan.Outcome = SlotOutcome(index, slot);
  if (plan.Outcome == EditOutcome::Done) plan.Outcome = RoomOutcome(index, indexPos, newSize);
  if (plan.Outcome != EditOutcome::Done) return plan;
  const std::int32_t nextFree = index.NextFree.Get();
  const auto size = static_cast<std::int32_t>(newSize);
  IndexEntry& row = plan.Index.Entry(slot);
  row.Offset.Set(nextFree);
  row.Size.Set(size);
  plan.Index.NextFree.Set(nextFree + size);
  plan.DataPosition = FilePosition(indexPos, nextFree);
  return plan;
}
