// Master index records to and from the raw bytes that support/library_file.h builds and
// reads, so the tests of the index's checks and edits state their fixtures as bytes at
// the documented offsets.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "library/format.h"
#include "support/library_file.h"

inline MasterIndex RecordOf(std::string_view bytes) {
  MasterIndex index;
  if (bytes.size() != sizeof index) throw std::length_error("not a master index's size");
  std::memcpy(&index, bytes.data(), sizeof index);
  return index;
}

inline std::string BytesOf(const MasterIndex& index) {
  return std::string(reinterpret_cast<const char*>(&index), sizeof index);
}
