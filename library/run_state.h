// What the commands share for the whole run, made once, with no allocation: IndexPos,
// the working index and the copy buffer.
#pragma once

#include <cstdint>

#include "library/format.h"

// Byte position of the master index in the library file; set once from the command
// line before any command runs.
extern std::int32_t IndexPos;

// The master index a command loads from the library file; nothing in it lasts from one
// command, or one added file, to the next.
extern MasterIndex WorkingIndex;

extern std::uint8_t CopyBuffer[COPY_BLOCK];
