// Where a library's bytes lie in its file: IndexPos and every Offset add up in 32 bits and
// name an unsigned 32-bit position, as the seeks of adding, listing and extracting take
// them, so the checks and the edits see the bytes those commands read and write.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "library/format.h"
#include "platform/le_int.h"

// IndexPos for a position given either as the signed number zdrtool reads (-2^31 to -1
// name the top half of the positions) or as a file position (0 to 2^32 - 1); nothing
// for any other value, which no seek of a library can reach.
inline std::optional<std::int32_t> IndexPosOf(std::int64_t position) {
  if (position < INT32_MIN || position > INT64_C(0xFFFFFFFF)) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(position));
}

// The file position of the byte at `offset` from IndexPos.
inline std::int64_t FilePosition(std::int32_t indexPos, std::int32_t offset) {
  return static_cast<std::uint32_t>(Add32(indexPos, offset));
}

// File positions From up to, not including, To.
struct ByteSpan {
  std::int64_t From = 0;
  std::int64_t To = 0;

  bool Empty() const { return To <= From; }
  bool Holds(std::int64_t position) const { return From <= position && position < To; }
  bool Meets(const ByteSpan& other) const { return From < other.To && other.From < To; }
};

// The master index's bytes.
inline ByteSpan IndexSpan(std::int32_t indexPos) {
  const std::int64_t from = FilePosition(indexPos, 0);
  return {from, from + MASTER_INDEX_SIZE};
}

// A row's data where the seek puts it; a negative Size holds no bytes.
inline ByteSpan DataSpan(std::int32_t indexPos, const IndexEntry& row) {
  const std::int64_t from = FilePosition(indexPos, row.Offset.Get());
  return {from, from + std::max<std::int32_t>(row.Size.Get(), 0)};
}
