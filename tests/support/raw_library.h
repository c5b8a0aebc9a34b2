// A library at position 0 whose rows hold exactly the Name and Ext bytes given, hostile
// ones included, each row's data right behind the last: for reading what no adding
// would store.
#pragma once

#include <string>
#include <vector>

struct RawEntry {
  std::string Name, Ext, Data;
};

std::string LibraryWithRows(const std::vector<RawEntry>& entries);
