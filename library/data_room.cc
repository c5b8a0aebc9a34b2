// The room check of adding: spans of library file positions, compared before a byte of
// the new file is written.
#include "library/data_room.h"

#include "platform/le_int.h"

namespace {
// The positions a 32-bit position can name: 0 to 2^32 - 1.
constexpr std::int64_t POSITION_ROOM = std::int64_t{1} << 32;

// Library file positions From up to, not including, To.
struct Span {
  std::int64_t From = 0;
  std::int64_t To = 0;
  bool Holds(std::int64_t position) const { return From <= position && position < To; }
  bool Meets(const Span& other) const { return From < other.To && other.From < To; }
};

// The bytes that `size` bytes at `offset` from IndexPos take, where the seek puts them.
Span SpanAt(std::int32_t indexPos, std::int32_t offset, std::int64_t size) {
  const std::int64_t from = static_cast<std::uint32_t>(Add32(indexPos, offset));
  return {from, from + (size < 0 ? 0 : size)};
}
// The relative offset where the library's stored data ends, as adding lays it out: right
// behind the data of its last entry or, with none, where a new library's first file goes
// (IndexPos + 2437 from IndexPos).
std::int32_t StoredDataEnd(const MasterIndex& index, std::int32_t indexPos, std::uint16_t entries) {
  if (entries == 0) return Add32(indexPos, static_cast<std::int32_t>(MASTER_INDEX_SIZE));
  const IndexEntry& last = index.Entry(entries);
  return Add32(last.Offset.Get(), last.Size.Get());
}

// Whether a NextFree in the master index is where the stored data has reached it: data
// that grew up to the index's first byte, or a new library whose first file's place is
// already in its index. Any other NextFree there says nothing true of the free room.
bool DataReachedTheIndex(const MasterIndex& index, std::int32_t indexPos, std::uint16_t entries) {
  const std::int32_t nextFree = index.NextFree.Get();
  if (nextFree != StoredDataEnd(index, indexPos, entries)) return false;
  return entries == 0 || nextFree == 0;
}
}  // namespace

DataRoom RoomForData(const MasterIndex& index, std::int32_t indexPos, std::int64_t size) {
  const Span data = SpanAt(indexPos, index.NextFree.Get(), size);
  const Span masterIndex = SpanAt(indexPos, 0, MASTER_INDEX_SIZE);
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const IndexEntry& entry = index.Entry(n);
    const Span stored = SpanAt(indexPos, entry.Offset.Get(), entry.Size.Get());
    if (stored.Holds(data.From) || stored.Meets(data)) return DataRoom::Damaged;
  }
  if (masterIndex.Holds(data.From))
    return DataReachedTheIndex(index, indexPos, entries) ? DataRoom::Full : DataRoom::Damaged;
  if (masterIndex.Meets(data) || data.To > POSITION_ROOM) return DataRoom::Full;
  return DataRoom::Free;
}
