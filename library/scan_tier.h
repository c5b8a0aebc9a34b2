// How sure a scan is that a would-be master index is a library: the tiers, judged from
// check's findings on it and the few facts that only a scan looks at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/check.h"

enum class Confidence { Low, Medium, High };

// "low", "medium", "high".
std::string_view ConfidenceName(Confidence tier);

// What the scan sees of a candidate beside check's findings.
struct CandidateFacts {
  std::uint16_t FileCount = 0;   // at most MAX_ENTRIES when check found no file-count
  bool LengthsInRange = false;   // Title within 70, every row in use Name within 8, Ext within 3
  bool DefaultTitle = false;     // the title every new library gets
  bool EveryRowNamed = false;    // every row in use has a Name or an Ext (or both)
  bool NextFreeNearEnd = false;  // NextFree's file position within the file, or a block past
};

struct TierJudgement {
  std::optional<Confidence> Tier;    // none: not a candidate at all
  std::vector<std::string> Reasons;  // what made it less than high, in check's words
};

// high: rows in use, each with a name, no finding at all, NextFree near the end. medium:
// the same, cut short (data past the end for some rows, not all: at least one row wholly
// inside), or an empty library with the default title. low: length bytes in range and
// NextFree off the index.
TierJudgement TierFromFindings(const std::vector<Finding>& findings, const CandidateFacts& facts);
