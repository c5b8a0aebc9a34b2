// Opening a library to read it: `d` and `x` both open it, take the shared lock and read
// its master index at IndexPos before anything else.
#pragma once

#include <cstdint>

#include "library/format.h"
#include "platform/file_handle.h"
#include "platform/short_string.h"

// The library, open and shared-locked until it is closed, with its master index at
// `indexPos` read into `index`. A library that is not there, or that ends before a whole
// index, is a failure stop (2, or 100).
FileHandle OpenAndReadIndex(const Str255& archive, std::int32_t indexPos, MasterIndex& index);
