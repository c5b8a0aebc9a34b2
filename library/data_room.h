// Where a file being added may put its data: never over the master index, or past the
// last position a 32-bit position can name.
#pragma once

#include <cstdint>

#include "library/format.h"

enum class DataRoom {
  Free,     // the bytes at NextFree touch nothing in use
  Full,     // they would run into the master index, or past the 32-bit positions
};

// Where `size` bytes written at IndexPos + NextFree would land, in the 32-bit position
// space that IndexPos and every Offset share (the same positions the seeks use).
DataRoom RoomForData(const MasterIndex& index, std::int32_t indexPos, std::int64_t size);
