// Where a scan gets the bytes of the file it searches: a positional read, so the same
// scan runs over a host's file, a mapping or bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// One read's outcome: the bytes delivered (fewer than asked only at the end of the file,
// or when the reader delivers in pieces), or the host's error number, 0 when none.
struct ScanRead {
  std::size_t Count = 0;
  int Error = 0;
};

// Reads up to `count` bytes at byte `offset` of the file into `buffer`. Called from the
// thread that runs the scan only, with offsets that only grow.
using ScanReader =
    std::function<ScanRead(std::int64_t offset, std::uint8_t* buffer, std::size_t count)>;

// A reader over bytes in memory, which must outlive it.
ScanReader MemoryReader(std::span<const std::uint8_t> bytes);
