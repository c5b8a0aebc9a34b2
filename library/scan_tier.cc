// The tiers of a scan candidate: check's findings decide whether it is sound; being cut
// short, or empty, is what a real library may be and random bytes rarely are.
#include "library/scan_tier.h"

#include <algorithm>
#include <set>

namespace {
// Findings after which a candidate is not even a low one: what no library has.
bool RulesOut(FindingKind kind) {
  return kind == FindingKind::IndexPastEnd || kind == FindingKind::FileCount ||
         kind == FindingKind::NextFreeInIndex;
}

std::string Reason(const Finding& finding) {
  std::string text(FindingKindName(finding.Kind));
  if (finding.Slot != 0) text += " #" + std::to_string(finding.Slot);
  return text;
}

// Rows whose data runs past the end, when that is the only thing check found: a library
// whose file was cut short. Any other finding gives none.
std::size_t RowsCutOff(const std::vector<Finding>& findings) {
  std::set<std::uint16_t> slots;
  for (const Finding& finding : findings) {
    if (finding.Kind != FindingKind::DataPastEnd) return 0;
    slots.insert(finding.Slot);
  }
  return slots.size();
}

Confidence EmptyTier(const std::vector<Finding>& findings, const CandidateFacts& facts,
                     std::vector<std::string>& reasons) {
  reasons.emplace_back("empty");
  if (!facts.DefaultTitle) reasons.emplace_back("title");
  return findings.empty() && facts.DefaultTitle ? Confidence::Medium : Confidence::Low;
}

// A row with neither Name nor Ext is sound to the check (zero rows hold nothing), but no
// file name splits into one: such rows are what a place inside a real index, over the
// table's unused zero rows, reads as.
Confidence FilledTier(const std::vector<Finding>& findings, const CandidateFacts& facts,
                      std::vector<std::string>& reasons) {
  if (!facts.EveryRowNamed) reasons.emplace_back("nameless");
  if (!facts.NextFreeNearEnd) reasons.emplace_back("next-free-past-end");
  if (!facts.EveryRowNamed) return Confidence::Low;
  if (findings.empty()) return facts.NextFreeNearEnd ? Confidence::High : Confidence::Low;
  const std::size_t cutOff = RowsCutOff(findings);
  return cutOff > 0 && cutOff < facts.FileCount ? Confidence::Medium : Confidence::Low;
}
}  // namespace

std::string_view ConfidenceName(Confidence tier) {
  switch (tier) {
    case Confidence::Low:
      return "low";
    case Confidence::Medium:
      return "medium";
    case Confidence::High:
      return "high";
  }
  return "unknown";
}

TierJudgement TierFromFindings(const std::vector<Finding>& findings, const CandidateFacts& facts) {
  TierJudgement judgement;
  if (!facts.LengthsInRange) return judgement;
  if (std::any_of(findings.begin(), findings.end(),
                  [](const Finding& f) { return RulesOut(f.Kind); }))
    return judgement;
  for (const Finding& finding : findings) judgement.Reasons.push_back(Reason(finding));
  judgement.Tier = facts.FileCount == 0 ? EmptyTier(findings, facts, judgement.Reasons)
                                        : FilledTier(findings, facts, judgement.Reasons);
  return judgement;
}
