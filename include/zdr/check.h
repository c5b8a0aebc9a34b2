// The structural check of a library: what in its master index does not add up, one
// finding per fault, so a program can tell a sound library from a damaged one.
#pragma once

#include <cstdint>
#include <string>

namespace zdr {

enum class FindingKind {
  index_past_end,        // the index's bytes do not lie wholly inside the file
  file_count,            // FileCount above the 100 rows an index has
  next_free_in_index,    // NextFree inside the index (adding would call it damaged)
  next_free_below_data,  // NextFree below the end of a row's data: an add would cover it
  data_past_end,         // a row's data runs past the end of the file
  data_over_index,       // a row's data covers bytes of the index
  overlap,               // two rows' data share bytes (on the later row)
  negative,              // a negative Size
  name_bytes,            // a Name or Ext whose length or bytes a DOS name cannot have
};

// "index-past-end", "file-count", "next-free-in-index", "next-free-below-data",
// "data-past-end", "data-over-index", "overlap", "negative", "name-bytes".
const char* to_string(FindingKind kind);

struct Finding {
  FindingKind kind = FindingKind::index_past_end;
  std::uint16_t slot = 0;  // the row it concerns, from 1; 0 where it concerns no row
  std::string message;     // one line of plain English, no line end
};

}  // namespace zdr
