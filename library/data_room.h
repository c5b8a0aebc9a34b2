// Where a file being added may put its data: never over the master index, over the data
// of an entry in use, or past the last position a 32-bit position can name.
#pragma once

#include <cstdint>

#include "library/format.h"

enum class DataRoom {
  Free,     // the bytes at NextFree touch nothing in use
  Full,     // they would run into the master index, or past the 32-bit positions, or the
            // stored data has reached the index (NextFree at its first byte, right behind
            // the last entry's data; or a new library's first file's place inside it)
  Damaged,  // NextFree points into the master index elsewhere, or the bytes would cover
            // data of an entry in use: the library does not say where its free room is
};

// Where `size` bytes written at IndexPos + NextFree would land, in the 32-bit position
// space that IndexPos and every Offset share (the same positions the seeks use).
DataRoom RoomForData(const MasterIndex& index, std::int32_t indexPos, std::int64_t size);
