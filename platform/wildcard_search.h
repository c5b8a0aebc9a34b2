// DOS find-first / find-next over a host directory: the entries a DOS search would
// report for a wildcard mask, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_site.h"
#include "platform/host.h"
#include "platform/host_constants.h"
#include "platform/operation_context.h"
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
// Failed: the context was told (a device error while reading the directory).
enum class SearchOutcome { Found, NoneMatches, NoDirectory, Failed };

// Where the host's memory allows, find-first reads the whole directory and reports the
// matches in byte order of their upper-case names. Under DOS the matches come one at a
// time in DOS's own order, with only the current one held, however large the directory;
// DOS has no two names that differ in case alone, so none is dropped as a twin.
class WildcardSearch {
 public:
  // Starts a search: a device error while reading the directory is a failure, reported to
  // `context` (at `site`, for FindNext's too), since a search cut short would pass for
  // one that found fewer files.
  SearchOutcome FindFirst(OperationContext& context, const Str255& mask, std::uint8_t attrMask,
                          CallSite site = {});
  // zdrtool's checked form, on the run's context: a failure is the failure stop.
  SearchOutcome FindFirst(const Str255& mask, std::uint8_t attrMask, CallSite site = {});
  // Moves to the next entry; true when there is one (false too once a failure was told).
  bool FindNext();
  const SearchEntry& Entry() const { return HOST_SEARCH_STREAMS ? current_ : found_[next_]; }

  WildcardSearch() = default;
  WildcardSearch(const WildcardSearch&) = delete;
  WildcardSearch& operator=(const WildcardSearch&) = delete;
  ~WildcardSearch();

 private:
  // Where the whole directory is gathered first: the matches in the order reported.
  std::vector<SearchEntry> found_;
  std::size_t next_ = 0;

  // Where the search streams: the directory scan it is in, and the match it stands on.
  bool NextMatch();
  void EndScan();
  HostHandle scan_ = NO_HOST_HANDLE;
  std::string dir_;
  std::string pattern_;
  std::uint8_t attrMask_ = 0;
  OperationContext* context_ = nullptr;
  CallSite site_;
  SearchEntry current_;
};
