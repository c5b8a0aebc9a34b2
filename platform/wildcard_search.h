// DOS find-first / find-next over a host directory: the entries a DOS search would
// report for a wildcard mask, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_site.h"
#include "platform/short_string.h"

// DOS attribute bits the search reports.
inline constexpr std::uint8_t DIRECTORY_ATTR = 0x10;
inline constexpr std::uint8_t ARCHIVE_ATTR = 0x20;

struct SearchEntry {
  std::uint8_t Attr = 0;
  Str255 Name;           // the whole host name, upper-cased, without the directory
  std::string HostPath;  // where the search found it: the directory searched and the
                         // host's own spelling, to be opened as it stands
};

// True when a host name, seen as an upper-case 8.3 name, matches a DOS pattern.
bool MatchesDosPattern(std::string_view pattern, std::string_view hostName);

// What a search's start found: an entry to report, no entry that matches (DOS's 18,
// "no more files"), or no directory to search, one that is missing or may not be read
// (DOS's 3, "path not found").
enum class SearchOutcome { Found, NoneMatches, NoDirectory };

class WildcardSearch {
 public:
  // Starts a search, a checked call: a device error while reading the directory is a
  // failure stop, since a search cut short would pass for one that found fewer files.
  SearchOutcome FindFirst(const Str255& mask, std::uint8_t attrMask, CallSite site = {});
  // Moves to the next entry; true when there is one.
  bool FindNext();
  const SearchEntry& Entry() const { return found_[next_]; }

 private:
  std::vector<SearchEntry> found_;
  std::size_t next_ = 0;
};
