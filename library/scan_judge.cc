// Judging one would-be index: the length bytes first (cheap, and what most positions that
// passed the first stage fail on), then check's findings and the tier they give.
#include "library/scan_judge.h"

#include <algorithm>
#include <cstring>

#include "library/format.h"
#include "library/index_position.h"

namespace {
bool LengthsInRange(const MasterIndex& index) {
  if (index.Title.Len > sizeof index.Title.Chars) return false;
  const std::uint16_t rows = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= rows; ++n) {
    const IndexEntry& row = index.Entry(n);
    if (row.Name.Len > sizeof row.Name.Chars || row.Ext.Len > sizeof row.Ext.Chars) return false;
  }
  return true;
}

bool EveryRowNamed(const MasterIndex& index) {
  const std::uint16_t rows = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= rows; ++n) {
    const IndexEntry& row = index.Entry(n);
    if (row.Name.Len == 0 && row.Ext.Len == 0) return false;
  }
  return true;
}

CandidateFacts FactsOf(const MasterIndex& index, std::int64_t position, std::int64_t fileSize) {
  CandidateFacts facts;
  facts.FileCount = index.FileCount.Get();
  facts.LengthsInRange = LengthsInRange(index);
  facts.DefaultTitle = index.Title == DefaultIndex().Title;
  facts.EveryRowNamed = EveryRowNamed(index);
  // Where the next add's seek goes, worked out as the check places it (in 32 bits, so a
  // NextFree before the file's start names a place near 4 GiB, not one before the end).
  const std::optional<std::int32_t> indexPos = IndexPosOf(position);
  facts.NextFreeNearEnd =
      indexPos && FilePosition(*indexPos, index.NextFree.Get()) <= fileSize + COPY_BLOCK;
  return facts;
}

// The index, and for a high or medium candidate its rows' data clipped to the file.
std::vector<CoveredSpan> CoversOf(const MasterIndex& index, std::int64_t position,
                                  std::int64_t fileSize, Confidence tier) {
  std::vector<CoveredSpan> covers{{position, position + MASTER_INDEX_SIZE}};
  if (tier == Confidence::Low) return covers;
  const std::uint16_t rows = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= rows; ++n) {
    const IndexEntry& row = index.Entry(n);
    const std::int64_t from = std::max<std::int64_t>(position + row.Offset.Get(), 0);
    const std::int64_t to = std::min(position + row.Offset.Get() + row.Size.Get(), fileSize);
    if (from < to) covers.push_back({from, to});
  }
  return covers;
}
}  // namespace

std::optional<PlacedCandidate> JudgeCandidate(const std::uint8_t* at, std::int64_t position,
                                              std::int64_t fileSize) {
  MasterIndex index;
  std::memcpy(&index, at, sizeof index);
  const CandidateFacts facts = FactsOf(index, position, fileSize);
  // Most positions that pass the first stage fail here, before check's work on them.
  if (facts.FileCount > MAX_ENTRIES || !facts.LengthsInRange) return std::nullopt;
  const TierJudgement judgement = TierFromFindings(CheckIndex(index, position, fileSize), facts);
  if (!judgement.Tier) return std::nullopt;
  PlacedCandidate placed;
  ScanCandidate& c = placed.Candidate;
  c.Position = position;
  c.Tier = *judgement.Tier;
  c.FileCount = index.FileCount.Get();
  c.NextFree = index.NextFree.Get();
  c.Title = std::string(index.Title.View());
  c.Reasons = judgement.Reasons;
  placed.Covers = CoversOf(index, position, fileSize, c.Tier);
  return placed;
}
