// Fuzzes the scan on arbitrary bytes, placed at a chosen distance into a file of filler
// so that they meet the borders between the scan's reads: every read stays inside the
// file, nothing is read outside the buffer (the sanitizers watch), the first stage
// passes every position the validator keeps, and each reported candidate is the
// validator's judgement of its position.
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/format.h"
#include "library/scan.h"
#include "library/scan_filter.h"
#include "library/scan_judge.h"

namespace {
void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// Filler no index can start in: FileCount 0xFFFF wherever it falls.
constexpr std::uint8_t FILLER = 0xFF;
constexpr std::size_t HEADER = 2;  // the distance, in units of 64 bytes, up to 2 pieces
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HEADER) return 0;
  const std::size_t lead = (data[0] | data[1] << 8) * 64 % (2 * SCAN_PIECE);
  std::vector<std::uint8_t> file(lead, FILLER);
  file.insert(file.end(), data + HEADER, data + size);
  file.resize(file.size() + 3000, FILLER);
  const auto fileSize = static_cast<std::int64_t>(file.size());

  const ScanReader memory = MemoryReader(file);
  const ScanReader guarded = [&](std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    Check(offset >= 0 && offset + static_cast<std::int64_t>(count) <= fileSize);
    Check(count <= SCAN_PIECE);
    return memory(offset, buffer, count);
  };
  const ScanOutcome outcome = Scan(guarded, fileSize, ScanOptions{true});
  Check(outcome.Error == 0);

  // Only where the input lies can an index start.
  const std::size_t last = file.size() - MASTER_INDEX_SIZE;
  for (std::size_t p = lead >= MASTER_INDEX_SIZE ? lead - MASTER_INDEX_SIZE : 0; p <= last; ++p) {
    const auto judged = JudgeCandidate(file.data() + p, static_cast<std::int64_t>(p), fileSize);
    if (judged) Check(PassesFirstStage(file.data() + p));
  }
  for (const ScanCandidate& c : outcome.Result.Candidates) {
    Check(c.Position >= 0 && c.Position <= static_cast<std::int64_t>(last));
    const auto judged = JudgeCandidate(file.data() + c.Position, c.Position, fileSize);
    Check(judged && judged->Candidate.Tier == c.Tier && judged->Candidate.Reasons == c.Reasons);
  }
  return 0;
}
