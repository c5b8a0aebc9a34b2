// Copying bytes from one open file's position to another's, as `a` stores a file and `x`
// writes an entry out: the host's fast copy first, then the block loop.
#pragma once

#include <cstdint>

#include "library/format.h"
#include "platform/file_handle.h"

// Copies up to `size` bytes (none for a negative size) through `buffer`; returns the
// bytes copied, fewer only where `from` ended first. A short write (a full disk) is
// failure stop 101, before the caller records anything.
std::int32_t CopyBlocks(FileHandle from, FileHandle to, std::int32_t size,
                        std::uint8_t (&buffer)[COPY_BLOCK]);
