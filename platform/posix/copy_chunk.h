// Where one kernel copy run of the fast copy ends: a chunk that fits the private pipe
// whole and whose write ends on a 512 KiB boundary of the destination file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Writes that end on this boundary of the destination file keep the file system's own
// page-by-page work in large aligned runs; unaligned ends cost what the saved copy gains.
inline constexpr std::uint64_t COPY_WRITE_BOUNDARY = 512 * 1024;

// The length of the next chunk, at most `wanted`. Each pipe slot holds (part of) one page
// of the source, so a source position inside a page costs the slot's unused front. The
// chunk runs to the last write boundary the pipe can reach; when none is in reach (a pipe
// smaller than the boundary), the alignment unit shrinks to the pipe's capacity, and when
// even that is out of reach the chunk is what fits.
constexpr std::size_t CopyChunkLength(std::uint64_t sourcePos, std::uint64_t destPos,
                                      std::size_t pipeCapacity, std::size_t pageSize,
                                      std::size_t wanted) {
  const std::uint64_t fits = pipeCapacity - sourcePos % pageSize;
  const std::uint64_t unit = std::min<std::uint64_t>(COPY_WRITE_BOUNDARY, pipeCapacity);
  const std::uint64_t lastBoundary = (destPos + fits) / unit * unit;
  const std::uint64_t chunk = lastBoundary > destPos ? lastBoundary - destPos : fits;
  return static_cast<std::size_t>(std::min<std::uint64_t>(chunk, wanted));
}
