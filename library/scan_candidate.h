// A place in a file where a scan found a plausible master index, and what it covers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/scan_tier.h"

struct ScanCandidate {
  std::int64_t Position = 0;  // the file's byte where the index begins: its IndexPos
  Confidence Tier = Confidence::Low;
  std::uint16_t FileCount = 0;
  std::int32_t NextFree = 0;
  std::string Title;                 // the stored bytes, as many as the length byte says
  std::vector<std::string> Reasons;  // what made it less than high, in check's words
};

// File bytes From up to, not including, To.
struct CoveredSpan {
  std::int64_t From = 0;
  std::int64_t To = 0;
};

// A candidate with what it covers of the file: its index first, then, for a high or
// medium one, its rows' data as far as it lies inside the file.
struct PlacedCandidate {
  ScanCandidate Candidate;
  std::vector<CoveredSpan> Covers;
};
