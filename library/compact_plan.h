// The plan of a compaction: where each entry's data goes when a library is rewritten
// without holes, in an order that can be carried out in place, and the index that
// records the result. Nothing here touches a file.
#pragma once

#include <cstdint>
#include <vector>

#include "library/edit_outcome.h"
#include "library/format.h"

// One entry's data moved within the file: Size bytes from file position From to To.
struct DataMove {
  std::uint16_t Slot = 0;
  std::int64_t From = 0;
  std::int64_t To = 0;
  std::int32_t Size = 0;
  std::int32_t NewOffset = 0;  // the row's Offset once the bytes are at To

  // Whether the destination shares bytes with the source. The copy must then give the
  // bytes the source held before it began, as memmove does: front to back when To lies
  // below From, back to front when above. Until the row is repointed, such a row reads
  // back wrong: a power cut in between leaves it so.
  bool OverlapsItself() const { return From < To + Size && To < From + Size; }
};

struct CompactPlan {
  EditOutcome Outcome = EditOutcome::Done;
  std::vector<DataMove> Moves;  // in the order they must be carried out
  MasterIndex Index;            // to write once every move is flushed; on a refusal, the
                                // index as it was
};

// Where the library's region ends: the highest of the index's end, NextFree's position
// and the end of every row's data (rows in use, at most 100; a row of no bytes takes no
// room), as file positions.
std::int64_t LibraryEnd(const MasterIndex& index, std::int32_t indexPos);

// Plans the compaction of the library at IndexPos `indexPos` whose bytes end at
// `regionEnd` (LibraryEnd, or further where the caller knows that nothing of anyone's
// follows the library). The rows' data is packed in slot order from Offset 2437, right
// behind the index, and NextFree set behind the last; rows of 0 bytes get the Offset where
// they stand in that order. Only Offsets and NextFree change in the plan's index.
//
// Data before the index (negative Offsets) moves behind it like any other; its old bytes,
// and every byte before IndexPos, are never written. Every move writes only inside
// [IndexPos + 2437, regionEnd), no two moves' destinations share a byte, and a row whose
// data is already where it goes is not moved.
//
// Order: the moves run one after another, first to last. When a move runs, its source
// still holds the row's bytes, and its destination covers no bytes of a row yet to be
// moved, nor of a row at its final place; so after each move (flushed) the index may be
// written with that row repointed and every other row as it was, and it records data
// that reads back exact. A move may cover its own source (DataMove::OverlapsItself). The
// moves are taken in slot order wherever that is safe; a row waits only while its
// destination covers another row's unmoved data.
//
// Refuses (nothing to do, index as it was): TooManyEntries when FileCount is above 100;
// Damaged when a row has a negative Size, or its data covers the index or another row's
// data (call CheckIndex first: data past the end of the file is not seen here); NoRoom
// when the packed data would end past `regionEnd`, past the last 32-bit position, or
// with an Offset above 2^31 - 1; NotInPlace when rows wait on each other in a ring (two
// rows that trade places, say), which only spare room could resolve.
CompactPlan PlanCompact(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd);

// The packed layout alone, for a compaction that copies the library into a new file,
// where no move can cover another's source: the index PlanCompact's would be (Offsets in
// slot order from 2437, NextFree behind the last), or its refusals but NotInPlace, with
// the index as it was.
struct PackedLayout {
  EditOutcome Outcome = EditOutcome::Done;
  MasterIndex Index;
};
PackedLayout PackLayout(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd);
