// The one copy loop of the library commands.
#include "library/block_copy.h"

#include "platform/fast_copy.h"
#include "platform/file.h"

std::int32_t CopyBlocks(FileHandle from, FileHandle to, std::int32_t size,
                        std::uint8_t (&buffer)[COPY_BLOCK]) {
  // The host moves what it can; the block loop goes on from the byte where it stopped.
  auto copied = static_cast<std::int32_t>(
      CopyFast(from, to, static_cast<std::uint32_t>(size < 0 ? 0 : size)));
  while (copied < size) {
    const std::uint32_t got = ReadBlock(from, buffer, NextBlockLength(size - copied));
    if (got == 0) break;
    WriteWholeBlock(to, buffer, got);
    copied += static_cast<std::int32_t>(got);
  }
  return copied;
}
