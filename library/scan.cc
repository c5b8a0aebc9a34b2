// The scan's loop: the file through one buffer, the tail of each piece carried to the
// front of the next so that every position sees a whole would-be index, the first stage
// over every position and the validator over what passes it.
#include "library/scan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "library/format.h"
#include "library/scan_filter.h"
#include "library/scan_judge.h"
#include "library/scan_overlap.h"

namespace {
// New bytes per piece: big enough that the reads cost little, small enough to stay in
// the processor's cache between the read and the first stage.
constexpr std::size_t PIECE = SCAN_PIECE;
// The bytes of the last positions of a piece that the next one tests again.
constexpr std::size_t CARRIED = MASTER_INDEX_SIZE - 1;
// Positions handed to the first stage at once; the positions that pass go into an array
// of this size.
constexpr std::size_t STAGE_POSITIONS = 4096;

struct ScanState {
  const ScanReader& Read;
  std::int64_t FileSize;
  ScanOptions Options;
  std::vector<std::uint8_t> Buffer;
  std::vector<PlacedCandidate> Placed;
  std::size_t Dropped = 0;
  std::int64_t LastLow = -1;  // the last low candidate found: one inside its index is dropped
  std::size_t LowLeftOut = 0;
  ScanOutcome Outcome;
};

// Fills buffer[filled..want) from file offset `offset`; false on a failure, kept in the
// outcome.
bool Fill(ScanState& s, std::int64_t offset, std::size_t filled, std::size_t want) {
  while (filled < want) {
    const ScanRead got = s.Read(offset, s.Buffer.data() + filled, want - filled);
    if (got.Error != 0 || got.Count == 0 || got.Count > want - filled) {
      s.Outcome.Error = got.Error != 0 ? got.Error : SCAN_SHORT_READ;
      s.Outcome.ErrorAt = offset;
      return false;
    }
    filled += got.Count;
    offset += static_cast<std::int64_t>(got.Count);
  }
  return true;
}

// A low candidate inside the index of the low one before it is dropped at once, so that
// bytes that repeat a pattern keep no more than one candidate per index length. Without
// All the low ones are only counted, so that a scan that shows none keeps none and its
// memory stays the same whatever the file's size; one that lies inside a high or medium
// candidate found before it is that candidate's part, not counted.
void Keep(ScanState& s, PlacedCandidate&& placed) {
  if (placed.Candidate.Tier == Confidence::Low) {
    const std::int64_t position = placed.Candidate.Position;
    const bool insideLow = s.LastLow >= 0 && position < s.LastLow + MASTER_INDEX_SIZE;
    if (!insideLow) s.LastLow = position;
    if (!s.Options.All) {
      if (!insideLow && !InsideCredible(s.Placed, position)) ++s.LowLeftOut;
      return;
    }
    if (insideLow) {
      ++s.Dropped;
      return;
    }
  }
  s.Placed.push_back(std::move(placed));
}

// Tests the `count` positions from buffer[first], the first of them at file offset `base`.
void TestPositions(ScanState& s, std::size_t first, std::size_t count, std::int64_t base) {
  std::uint32_t passed[STAGE_POSITIONS];
  for (std::size_t done = 0; done < count; done += STAGE_POSITIONS) {
    const std::size_t n = std::min(STAGE_POSITIONS, count - done);
    const std::uint8_t* window = s.Buffer.data() + first + done;
    const std::size_t found = FirstStage(window, n, passed);
    for (std::size_t k = 0; k < found; ++k) {
      const std::int64_t position = base + static_cast<std::int64_t>(done + passed[k]);
      if (auto placed = JudgeCandidate(window + passed[k], position, s.FileSize))
        Keep(s, std::move(*placed));
    }
  }
}

// Every piece of the file, in order; false when a read failed.
bool SearchFile(ScanState& s) {
  std::int64_t base = 0;  // the file offset of buffer[0]
  std::size_t held = 0;   // bytes carried from the piece before
  while (base + static_cast<std::int64_t>(held) < s.FileSize) {
    const std::int64_t left = s.FileSize - base - static_cast<std::int64_t>(held);
    const std::size_t want = held + static_cast<std::size_t>(std::min<std::int64_t>(
                                        left, static_cast<std::int64_t>(PIECE)));
    if (!Fill(s, base + static_cast<std::int64_t>(held), held, want)) return false;
    if (want < MASTER_INDEX_SIZE) return true;  // a file too small for an index
    const std::size_t positions = want - CARRIED;
    TestPositions(s, 0, positions, base);
    std::memmove(s.Buffer.data(), s.Buffer.data() + positions, CARRIED);
    base += static_cast<std::int64_t>(positions);
    held = CARRIED;
  }
  return true;
}
}  // namespace

ScanOutcome Scan(const ScanReader& read, std::int64_t fileSize, const ScanOptions& options) {
  try {
    ScanState s{read, fileSize, options, std::vector<std::uint8_t>(PIECE + CARRIED), {}, 0,
                -1,   0,        {}};
    if (!SearchFile(s)) return s.Outcome;
    s.Dropped += DropInnerCandidates(s.Placed);
    s.Outcome.Result.Dropped = s.Dropped;
    s.Outcome.Result.LowLeftOut = s.LowLeftOut;
    for (PlacedCandidate& p : s.Placed)
      s.Outcome.Result.Candidates.push_back(std::move(p.Candidate));
    return s.Outcome;
  } catch (const std::bad_alloc&) {
    ScanOutcome outcome;
    outcome.Error = SCAN_OUT_OF_MEMORY;
    return outcome;
  }
}
