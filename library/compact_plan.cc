// Compaction's plan: the packed layout first, then an order of the moves in which none
// writes over data still to be moved.
#include "library/compact_plan.h"

#include <algorithm>
#include <utility>

#include "library/index_position.h"

namespace {
constexpr std::int64_t POSITION_ROOM = INT64_C(1) << 32;

// Whether the rows in use can be moved at all: sizes not negative, and no two spans of
// data, the index's included, sharing a byte.
bool RowsAreSound(const MasterIndex& index, std::int32_t indexPos) {
  const std::uint16_t entries = EntriesInUse(index);
  const ByteSpan master = IndexSpan(indexPos);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    if (index.Entry(n).Size.Get() < 0) return false;
    const ByteSpan data = DataSpan(indexPos, index.Entry(n));
    if (data.Meets(master)) return false;
    for (std::uint16_t earlier = 1; earlier < n; ++earlier)
      if (data.Meets(DataSpan(indexPos, index.Entry(earlier)))) return false;
  }
  return true;
}

// The packed layout as moves in slot order (rows already in place left out), with the
// new Offsets and NextFree set in `packed`; NoRoom when it does not fit.
EditOutcome PackedMoves(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd,
                        MasterIndex& packed, std::vector<DataMove>& moves) {
  const std::int64_t start = FilePosition(indexPos, 0) + MASTER_INDEX_SIZE;
  std::int64_t offset = MASTER_INDEX_SIZE;
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const ByteSpan data = DataSpan(indexPos, index.Entry(n));
    const std::int32_t size = index.Entry(n).Size.Get();
    const std::int64_t to = start + offset - MASTER_INDEX_SIZE;
    packed.Entry(n).Offset.Set(static_cast<std::int32_t>(offset));
    if (size > 0 && data.From != to)
      moves.push_back({n, data.From, to, size, static_cast<std::int32_t>(offset)});
    offset += size;
    if (offset > INT32_MAX) return EditOutcome::NoRoom;
  }
  const std::int64_t end = start + offset - MASTER_INDEX_SIZE;
  if (end > regionEnd || end > POSITION_ROOM) return EditOutcome::NoRoom;
  packed.NextFree.Set(static_cast<std::int32_t>(offset));
  return EditOutcome::Done;
}

ByteSpan SourceOf(const DataMove& move) { return {move.From, move.From + move.Size}; }
ByteSpan DestinationOf(const DataMove& move) { return {move.To, move.To + move.Size}; }

// Whether `move` may run while the moves in `waiting` have not: its destination covers
// none of their sources.
bool MayRun(const DataMove& move, const std::vector<DataMove>& waiting) {
  return std::none_of(waiting.begin(), waiting.end(), [&](const DataMove& other) {
    return other.Slot != move.Slot && DestinationOf(move).Meets(SourceOf(other));
  });
}

// The moves in an order where each may run when its turn comes: always the first, in
// slot order, that may run now. NotInPlace when some wait on each other.
EditOutcome OrderMoves(std::vector<DataMove>& moves) {
  std::vector<DataMove> waiting = std::move(moves);
  moves.clear();
  while (!waiting.empty()) {
    const auto next = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const DataMove& m) { return MayRun(m, waiting); });
    if (next == waiting.end()) return EditOutcome::NotInPlace;
    moves.push_back(*next);
    waiting.erase(next);
  }
  return EditOutcome::Done;
}

// The packed layout's refusal, or Done with the packed index and its moves in slot order.
EditOutcome Pack(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd,
                 MasterIndex& packed, std::vector<DataMove>& moves) {
  if (index.FileCount.Get() > MAX_ENTRIES) return EditOutcome::TooManyEntries;
  if (!RowsAreSound(index, indexPos)) return EditOutcome::Damaged;
  return PackedMoves(index, indexPos, regionEnd, packed, moves);
}

// The plan's refusal, or Done with the moves ordered and the packed index in `plan`.
EditOutcome Plan(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd,
                 CompactPlan& plan) {
  const EditOutcome packed = Pack(index, indexPos, regionEnd, plan.Index, plan.Moves);
  if (packed != EditOutcome::Done) return packed;
  return OrderMoves(plan.Moves);
}
}  // namespace

std::int64_t LibraryEnd(const MasterIndex& index, std::int32_t indexPos) {
  std::int64_t end = std::max(IndexSpan(indexPos).To, FilePosition(indexPos, index.NextFree.Get()));
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const ByteSpan data = DataSpan(indexPos, index.Entry(n));
    if (!data.Empty()) end = std::max(end, data.To);
  }
  return end;
}

CompactPlan PlanCompact(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd) {
  CompactPlan plan;
  plan.Index = index;
  plan.Outcome = Plan(index, indexPos, regionEnd, plan);
  if (plan.Outcome != EditOutcome::Done) {
    plan.Moves.clear();
    plan.Index = index;
  }
  return plan;
}

PackedLayout PackLayout(const MasterIndex& index, std::int32_t indexPos, std::int64_t regionEnd) {
  PackedLayout layout{EditOutcome::Done, index};
  std::vector<DataMove> moves;
  layout.Outcome = Pack(index, indexPos, regionEnd, layout.Index, moves);
  if (layout.Outcome != EditOutcome::Done) layout.Index = index;
  return layout;
}
