// The edits of one entry's row: remove, rename and the plan of a replace, made on a
// master index in memory. Nothing here touches a file: the caller writes the index back
// under the library's exclusive lock and, for a replace, only once the new data that the
// index records has been written and flushed.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/edit_outcome.h"
#include "library/format.h"

// Removes entry `slot`: the rows after it move up one place, whole (every byte of each),
// FileCount drops by 1, and the row that falls free becomes the empty row a new
// library's index has there. NextFree stays: the entry's bytes remain in the file as a
// hole, so no data is moved and nothing recorded can read back wrong.
// Refuses (index unchanged): TooManyEntries when FileCount is above 100; NoSuchSlot for
// slot 0 or past FileCount.
EditOutcome RemoveEntry(MasterIndex& index, std::uint16_t slot);

// Renames entry `slot` to `name`, NAME.EXT text read by EntryNameFromText
// (library/entry_name_text.h): split at the last dot, upper-cased, never cut. The Name
// and Ext fields are written whole, the bytes behind the new text zero, so no trace of
// the old name stays in the row; Offset and Size, and every other row, stay. A name that
// another entry has too is taken: entries may share names, as adding makes them.
// Refuses (index unchanged): TooManyEntries, NoSuchSlot as RemoveEntry does, then
// EntryNameFromText's refusals.
EditOutcome RenameEntry(MasterIndex& index, std::uint16_t slot, std::string_view name);

// Where a replace puts entry `slot`'s new data, and the index that records it.
struct ReplacePlan {
  EditOutcome Outcome = EditOutcome::Done;
  std::int64_t DataPosition = 0;  // the file position to write the new bytes at
  MasterIndex Index;              // the index to write once they are flushed; on a
                                  // refusal, the index as it was
};

// Plans `newSize` bytes of new data for entry `slot` of the library whose index is at
// IndexPos `indexPos`. The data goes where adding would put a file of that size: at
// NextFree, under adding's room rule (RoomForData). The plan's index differs from
// `index` in three fields only: the row's Offset (the old NextFree) and Size, and
// NextFree (behind the new data). The old bytes stay in the file as a hole, so until the
// new index is written the entry reads back its old data, whole.
// Refuses: TooManyEntries, NoSuchSlot; NegativeSize; Full or Damaged as adding would
// refuse a file of that size; Full too when the new NextFree would pass 2^31 - 1.
ReplacePlan PlanReplace(const MasterIndex& index, std::int32_t indexPos, std::uint16_t slot,
                        std::int64_t newSize);
