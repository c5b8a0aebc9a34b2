// Copying bytes from one open file's position to another's, as `a` stores a file and `x`
// writes an entry out: the host's fast copy first, then the block loop.
#pragma once

#include <cstdint>

#include "library/format.h"
#include "platform/file_handle.h"
#include "platform/session.h"

// Copies up to `size` bytes (none for a negative size) through `buffer` into `copied`,
// fewer only where `from` ended first. A short write (a full disk) is failure 101,
// reported before the caller records anything; false on any failure.
[[nodiscard]] bool CopyBlocks(Session& at, FileHandle from, FileHandle to, std::int32_t size,
                              std::uint8_t (&buffer)[COPY_BLOCK], std::int32_t& copied);
