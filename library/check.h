// The structural check of a library: what is wrong with a master index at IndexPos in a
// file of a given size, each fault as one finding, worked out from the record and the two
// numbers alone (no file is read here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/format.h"

enum class FindingKind {
  IndexPastEnd,       // the index's bytes do not lie wholly inside the file
  FileCount,          // FileCount above the 100 rows the record has
  NextFreeInIndex,    // NextFree inside the index where adding calls that damage, not full
  NextFreeBelowData,  // NextFree below the end of a row's data: the next add would cover it
  DataPastEnd,        // a row's data runs past the end of the file
  DataOverIndex,      // a row's data covers bytes of the index
  Overlap,            // two rows' data share bytes (reported on the later row)
  Negative,           // a negative Size
  NameBytes,          // a Name or Ext whose length or bytes a DOS name cannot have
};

// The kind's name as users and scripts see it: "index-past-end", "file-count",
// "next-free-in-index", "next-free-below-data", "data-past-end", "data-over-index",
// "overlap", "negative", "name-bytes".
const char* FindingKindName(FindingKind kind);

struct Finding {
  FindingKind Kind;
  std::uint16_t Slot;   // the row it concerns, 1..100; 0 when it concerns no row
  std::string Message;  // one line of plain English, no line end
};

// Every finding of the master index `index`, read from IndexPos `indexPos` of a file of
// `fileSize` bytes. IndexPos is the signed number zdrtool takes or the file position it
// names (see IndexPosOf in library/index_position.h); one that names no 32-bit position
// gives one index-past-end finding and nothing else.
//
// Promises: nothing is read outside `index`, whatever its counts and lengths say; the
// rows looked at are those in use (FileCount of them, never more than 100); the findings
// come in this order: the index's own (index-past-end, file-count, next-free-in-index,
// next-free-below-data), then each row's in slot order (negative, name-bytes,
// data-past-end, data-over-index, then one overlap for each earlier row it shares bytes
// with). A library that zdrtool made from files whose names DOS can hold has none.
//
// The index that lies partly past the end: the findings of the record run on `index` as
// the caller passes it, whatever the caller put in place of the bytes the file lacked.
// An index with none of its bytes in the file gives index-past-end alone: there was no
// record to read.
//
// NextFree follows adding's room rule (RoomForData): inside the index it is a finding
// (next-free-in-index) only where adding would call the library damaged; a library whose
// data has reached its index is full, which is sound. Outside the index, a NextFree below
// the end of any row's data is next-free-below-data, on the first such row. A row with a negative
// Size has no bytes, so it gives no finding about where its bytes lie; nor does a row of 0 bytes,
// wherever its Offset is. Negative Offsets (data before the index) are sound.
std::vector<Finding> CheckIndex(const MasterIndex& index, std::int64_t indexPos,
                                std::int64_t fileSize);
