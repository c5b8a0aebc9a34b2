// One entry of a library as a program sees it: where it sits in the index (its slot),
// its name, and where its bytes lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zdr {

struct Entry {
  std::uint16_t slot = 0;           // its row, counted from 1 as zdrtool's "found at #n"
  std::string name;                 // Name, as stored (the bytes in use; no code page applied)
  std::string ext;                  // Ext, likewise
  std::string filename;             // "NAME.EXT", or "NAME" when Ext is empty
  std::vector<std::byte> raw_name;  // the stored Name bytes in use, exactly
  std::vector<std::byte> raw_ext;   // the stored Ext bytes in use, exactly
  std::int32_t offset = 0;          // Offset as stored: from IndexPos
  std::int32_t size = 0;            // Size as stored; a negative one comes only from damage
  std::int64_t position = 0;        // the file byte where the data begins: IndexPos + Offset,
                                    // taken as zdrtool's seek takes it (an unsigned 32-bit sum)

  friend bool operator==(const Entry&, const Entry&) = default;
};

}  // namespace zdr
