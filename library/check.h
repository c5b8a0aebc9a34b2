// The structural findings of a master index: what in its own fields, set against the
// file's size, says that a library is damaged, foreign or cut short.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "library/format.h"

enum class FindingKind {
  IndexPastEnd,       // the file ends before the whole index
  FileCount,          // more rows in use than the table holds
  NextFreeInIndex,    // the next file's data would go over the index
  NextFreeBelowData,  // the next file's data would go over a row's data
  DataPastEnd,        // a row's data runs past the end of the file (or before its start)
  DataOverIndex,      // a row's data lies over the index
  Overlap,            // a row's data lies over an earlier row's data
  Negative,           // a row's Size is negative
  NameBytes,          // a row's Name or Ext holds more than it has room for, or bytes no
                      // DOS name holds
};

struct Finding {
  FindingKind Kind;
  std::uint16_t Slot;  // the row it is about, counted from 1; 0 when about the index
};

// Every finding of the master index `index` at byte `indexPos` of a file of `fileSize`
// bytes, rows in slot order. A library that zdrtool made has none.
std::vector<Finding> CheckIndex(const MasterIndex& index, std::int64_t indexPos,
                                std::int64_t fileSize);

// The finding's name as users see it: "index-past-end", "data-over-index", ...
std::string_view FindingKindName(FindingKind kind);
