// Building a library from raw rows.
#include "support/raw_library.h"

#include "support/library_file.h"

std::string LibraryWithRows(const std::vector<RawEntry>& entries) {
  std::vector<Row> rows;
  std::string data;
  // Offsets count from the library's start, behind the index: data of 3 and 5 bytes lands at
  // INDEX_SIZE and INDEX_SIZE + 3, and `next` ends at INDEX_SIZE + 8.
  auto next = static_cast<std::int32_t>(layout::INDEX_SIZE);
  for (const RawEntry& entry : entries) {
    rows.push_back({entry.Name, entry.Ext, next, static_cast<std::int32_t>(entry.Data.size())});
    next += static_cast<std::int32_t>(entry.Data.size());
    data += entry.Data;
  }
  return IndexBytes(rows, next) + data;
}
