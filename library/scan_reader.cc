// Bytes in memory as a file a scan reads.
#include "library/scan_reader.h"

#include <algorithm>
#include <cstring>

// The returned reader keeps only the span, and clamps each read to the bytes left.
ScanReader MemoryReader(std::span<const std::uint8_t> bytes) {
  return [bytes](std::int64_t offset, std::uint8_t* buffer, std::size_t count) -> ScanRead {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes.size()) return {};
    const std::size_t from = static_cast<std::size_t>(offset);
    // Of 10 bytes, a read of 8 at offset 6 delivers 4.
    const std::size_t n = std::min(count, bytes.size() - from);
    std::memcpy(buffer, bytes.data() + from, n);
    return {n, 0};
  };
}
