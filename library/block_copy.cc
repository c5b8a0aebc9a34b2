// The one copy loop of the library commands.
#include "library/block_copy.h"

#include "platform/fast_copy.h"
#include "platform/file.h"

bool CopyBlocks(Session& at, FileHandle from, FileHandle to, std::int32_t size,
                std::uint8_t (&buffer)[COPY_BLOCK], std::int32_t& copied) {
  // The host moves what it can; the block loop goes on from the byte where it stopped.
  std::uint32_t fast = 0;
  if (!CopyFast(at, from, to, static_cast<std::uint32_t>(size < 0 ? 0 : size), fast)) return false;
  copied = static_cast<std::int32_t>(fast);
  while (copied < size) {
    std::uint32_t got = 0;
    if (!ReadBlock(at, from, buffer, NextBlockLength(size - copied), got)) return false;
    if (got == 0) break;
    if (!WriteWholeBlock(at, to, buffer, got)) return false;
    copied += static_cast<std::int32_t>(got);
  }
  return true;
}
