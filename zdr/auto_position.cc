// Choosing IndexPos from the scan's high candidates.
#include "zdr/auto_position.h"

#include <vector>

#include "zdr/candidate_line.h"
#include "zdr/diagnostics.h"
#include "zdr/file_path.h"
#include "zdr/library_choice.h"
#include "zdr/scan.h"

namespace zdr_cli {
namespace {
// Keeps the scan's order; no high candidate gives an empty vector.
std::vector<zdr::Candidate> HighOnes(const std::vector<zdr::Candidate>& candidates) {
  std::vector<zdr::Candidate> high;
  for (const zdr::Candidate& candidate : candidates)
    if (candidate.confidence == zdr::Confidence::high) high.push_back(candidate);
  return high;
}

// Called when the number of high candidates is not one; that number chooses the reason. All
// candidates are then listed, low ones too, so "no sound library found" can be followed by a low
// candidate that the user may still name with -p.
void ReportCandidates(const std::string& command, const LibraryChoice& choice,
                      const std::vector<zdr::Candidate>& candidates, std::size_t high) {
  const std::string why = high == 0
                              ? "no sound library found; give -p POS"
                              : std::to_string(high) + " libraries found; name one with -p POS";
  Report(command, choice.path + ": " + why);
  for (const zdr::Candidate& candidate : candidates)
    Report(command, "candidate: " + CandidateLine(candidate, choice.codepage));
}
}  // namespace

std::optional<std::int64_t> FoundPosition(const std::string& command, const LibraryChoice& choice) {
  const zdr::Result<zdr::ScanReport> found = zdr::scan(FilePath(choice.path));
  // A scan that failed is reported as its own error, not as a file without libraries.
  if (!found) {
    Report(command, Describe(found.error()));
    return std::nullopt;
  }
  const std::vector<zdr::Candidate> high = HighOnes(found->candidates);
  // Low candidates beside the one high do not make the choice doubtful. Position 0 is a valid
  // answer, so refusal is nullopt and not a number.
  if (high.size() == 1) return high.front().position;
  ReportCandidates(command, choice, found->candidates, high.size());
  return std::nullopt;
}

}  // namespace zdr_cli
