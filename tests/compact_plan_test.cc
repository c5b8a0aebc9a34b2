// The plan of a compaction: the packed layout and the order of its moves for small
// layouts stated by hand, each refusal, and for random layouts the plan carried out on
// bytes in memory, where every entry must read back exact after every move.
#include "library/compact_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "library/check.h"
#include "support/case_name.h"
#include "support/index_record.h"
#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
using EO = EditOutcome;
constexpr std::int64_t FOUR_GIB = std::int64_t{1} << 32;
constexpr std::int64_t LIBRARY_END = -1;  // regionEnd: LibraryEnd of the case's index

struct Move {
  std::uint16_t Slot;
  std::int64_t From, To;
  std::int32_t Size;
};

struct CompactCase {
  std::string Name;
  std::int32_t IndexPos;
  std::vector<Row> Rows;
  std::int32_t NextFree;
  std::int64_t RegionEnd;
  EditOutcome Outcome;
  std::vector<Move> Moves = {};            // in order, where Done
  std::vector<std::int32_t> Offsets = {};  // every row's, where Done
  std::int32_t NewNextFree = 0;
  int FileCount = -1;
};

class Compact : public ::testing::TestWithParam<CompactCase> {};

TEST_P(Compact, PlansThePackedLayoutOrRefuses) {
  const CompactCase& c = GetParam();
  const std::string before = IndexBytes(c.Rows, c.NextFree, c.FileCount);
  const MasterIndex index = RecordOf(before);
  const std::int64_t regionEnd =
      c.RegionEnd == LIBRARY_END ? LibraryEnd(index, c.IndexPos) : c.RegionEnd;
  const CompactPlan plan = PlanCompact(index, c.IndexPos, regionEnd);
  ASSERT_EQ(plan.Outcome, c.Outcome) << EditOutcomeText(plan.Outcome);
  if (c.Outcome != EO::Done) {
    EXPECT_TRUE(plan.Moves.empty());
    EXPECT_EQ(BytesOf(plan.Index), before);
    return;
  }
  ASSERT_EQ(plan.Moves.size(), c.Moves.size());
  for (std::size_t i = 0; i < c.Moves.size(); ++i) {
    SCOPED_TRACE("move " + std::to_string(i));
    const DataMove& m = plan.Moves[i];
    EXPECT_EQ(m.Slot, c.Moves[i].Slot);
    EXPECT_EQ(m.From, c.Moves[i].From);
    EXPECT_EQ(m.To, c.Moves[i].To);
    EXPECT_EQ(m.Size, c.Moves[i].Size);
    EXPECT_EQ(m.NewOffset, c.Offsets.at(m.Slot - 1u));
  }
  std::string expected = before;
  for (std::size_t n = 1; n <= c.Offsets.size(); ++n)
    PutI32(expected, layout::Entry(static_cast<int>(n)) + layout::OFFSET, c.Offsets[n - 1]);
  PutI32(expected, layout::NEXT_FREE, c.NewNextFree);
  EXPECT_EQ(BytesOf(plan.Index), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Compact,
    ::testing::Values(
        CompactCase{"AlreadyPacked",
                    0,
                    {{"A", "", 2437, 100}, {"B", "", 2537, 200}},
                    2737,
                    LIBRARY_END,
                    EO::Done,
                    {},
                    {2437, 2537},
                    2737},
        CompactCase{"HoleBetween",
                    0,
                    {{"A", "", 2437, 100}, {"B", "", 3000, 200}},
                    3200,
                    LIBRARY_END,
                    EO::Done,
                    {{2, 3000, 2537, 200}},
                    {2437, 2537},
                    2737},
        // The move covers its own source: copied front to back.
        CompactCase{"SmallHoleBeforeABigRow",
                    0,
                    {{"A", "", 2537, 1000}},
                    3537,
                    LIBRARY_END,
                    EO::Done,
                    {{1, 2537, 2437, 1000}},
                    {2437},
                    3437},
        // A new library made at 5000 has its data at 2 x 5000 + 2437.
        CompactCase{"DataAtTwiceIndexPos",
                    5000,
                    {{"A", "", 7437, 100}},
                    7537,
                    LIBRARY_END,
                    EO::Done,
                    {{1, 12437, 7437, 100}},
                    {2437},
                    2537},
        // Rows of 0 bytes take the Offset where they stand in slot order, and never move.
        CompactCase{"EmptyRowsTakeTheirPlace",
                    0,
                    {{"A", "", 2437, 100}, {"E", "", 9999, 0}, {"C", "", 3000, 50}},
                    3050,
                    LIBRARY_END,
                    EO::Done,
                    {{3, 3000, 2537, 50}},
                    {2437, 2537, 2537},
                    2587},
        // Entry 1 replaced by fewer bytes: it goes into its own old hole first.
        CompactCase{"FirstReplacedBySmaller",
                    0,
                    {{"A", "", 4437, 500}, {"B", "", 3437, 1000}},
                    4937,
                    LIBRARY_END,
                    EO::Done,
                    {{1, 4437, 2437, 500}, {2, 3437, 2937, 1000}},
                    {2437, 2937},
                    3937},
        // Entry 1's place covers entry 2's data, so entry 2 moves first, up by 50 over
        // its own bytes (copied back to front).
        CompactCase{"SlotOrderWaitsForData",
                    0,
                    {{"A", "", 10000, 50}, {"B", "", 2437, 100}},
                    10050,
                    LIBRARY_END,
                    EO::Done,
                    {{2, 2437, 2487, 100}, {1, 10000, 2437, 50}},
                    {2437, 2487},
                    2587},
        // Data before the index moves behind it: only where the caller gives room there.
        CompactCase{"DataBeforeTheIndexWithRoom",
                    5000,
                    {{"A", "", -3000, 2000}},
                    -1000,
                    9437,
                    EO::Done,
                    {{1, 2000, 7437, 2000}},
                    {2437},
                    4437},
        CompactCase{"DataBeforeTheIndexWithoutRoom",
                    5000,
                    {{"A", "", -3000, 2000}},
                    -1000,
                    LIBRARY_END,
                    EO::NoRoom},
        CompactCase{"RegionTooSmall", 0, {{"A", "", 2437, 100}}, 2537, 2536, EO::NoRoom},
        // Behind an index near the top the packed data would pass 2^32 - 1.
        CompactCase{"PastTheLast32BitPosition",
                    -1000,
                    {{"A", "", 1437, 100}},
                    1537,
                    2 * FOUR_GIB,
                    EO::NoRoom},
        // Entry 1 replaced by more bytes: each one's place covers the other's data.
        CompactCase{"FirstReplacedByLarger",
                    0,
                    {{"A", "", 4437, 1500}, {"B", "", 3437, 1000}},
                    5937,
                    LIBRARY_END,
                    EO::NotInPlace},
        CompactCase{"RowsTradingPlaces",
                    0,
                    {{"A", "", 2537, 100}, {"B", "", 2437, 100}},
                    2637,
                    LIBRARY_END,
                    EO::NotInPlace},
        CompactCase{"NegativeSize",
                    0,
                    {{"A", "", 2437, 100}, {"B", "", 2537, -1}},
                    2537,
                    LIBRARY_END,
                    EO::Damaged},
        CompactCase{"RowsOverlap",
                    0,
                    {{"A", "", 2437, 100}, {"B", "", 2500, 100}},
                    2600,
                    LIBRARY_END,
                    EO::Damaged},
        CompactCase{"DataOverTheIndex", 0, {{"A", "", 2000, 1000}}, 3000, LIBRARY_END, EO::Damaged},
        CompactCase{"FileCountAbove100",
                    0,
                    {{"A", "", 2437, 100}},
                    2537,
                    LIBRARY_END,
                    EO::TooManyEntries,
                    {},
                    {},
                    0,
                    101}),
    NamedCases());

TEST(LibraryEnd, IsTheHighestOfIndexNextFreeAndData) {
  EXPECT_EQ(LibraryEnd(RecordOf(IndexBytes({}, 2437)), 5000), 7437);
  EXPECT_EQ(LibraryEnd(RecordOf(IndexBytes({}, 9000)), 5000), 14000);
  EXPECT_EQ(LibraryEnd(RecordOf(IndexBytes({{"A", "", 3000, 100}, {"B", "", 2437, 10}}, 2447)), 0),
            3100);
  // Data below the index ends below the index's end; a negative Size holds no bytes.
  EXPECT_EQ(LibraryEnd(RecordOf(IndexBytes({{"A", "", -3000, 2000}}, -1000)), 5000), 7437);
  EXPECT_EQ(LibraryEnd(RecordOf(IndexBytes({{"A", "", 9000, -5}}, 2437)), 0), 2437);
}

// ---- random layouts, carried out ------------------------------------------------------

struct Layout {
  std::int32_t IndexPos;
  std::vector<Row> Rows;
  std::string File;  // the library's bytes: noise, the index, each row's data
};

std::string DataOf(std::size_t slot, std::int32_t size, int round) {
  return PatternBytes(static_cast<std::size_t>(size), static_cast<unsigned>(round * 128 + slot));
}

// Up to 12 rows of up to 1500 bytes at random places in a 30000-byte file, none sharing a
// byte with the index or another row; some before the index, some of 0 bytes.
Layout RandomLayout(std::mt19937& random, int round) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<>(low, high)(random); };
  const std::int32_t indexPos = std::vector<std::int32_t>{0, 3000, 6000}[round % 3];
  Layout layout{indexPos, {}, PatternBytes(30000, static_cast<unsigned>(round) + 7777)};
  std::vector<std::pair<int, int>> taken = {{indexPos, indexPos + 2437}};
  const int rows = pick(0, 12);
  for (int n = 1; n <= rows; ++n) {
    int size = pick(0, 1500), at = 0;
    for (int tries = 0;; ++tries) {
      at = pick(0, 30000 - size);
      const bool free = std::none_of(taken.begin(), taken.end(), [&](const auto& t) {
        return at < t.second && t.first < at + size;
      });
      if (free) break;
      if (tries == 50) size = 0;
    }
    taken.push_back({at, at + size});
    layout.Rows.push_back({"F" + std::to_string(n), "", at - indexPos, size});
    layout.File.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(size),
                        DataOf(static_cast<std::size_t>(n), size, round));
  }
  return layout;
}

// Every row reads back its own data from `file` where `index` says it lies.
bool EveryRowReadsBack(const std::string& file, const MasterIndex& index, std::int32_t indexPos,
                       int round) {
  for (std::uint16_t n = 1; n <= EntriesInUse(index); ++n) {
    const IndexEntry& row = index.Entry(n);
    const std::int64_t at = static_cast<std::uint32_t>(indexPos + row.Offset.Get());
    const std::string data = DataOf(n, row.Size.Get(), round);
    if (file.compare(static_cast<std::size_t>(at), data.size(), data) != 0) return false;
  }
  return true;
}

// The plan carried out move by move as memmove does it: no move writes outside
// [IndexPos + 2437, regionEnd) or onto another's destination, and after each move the
// index with that row repointed reads every entry back exact; at the end the plan's index
// does, and is sound. Layouts whose rows lie behind the index in slot order are always
// compacted.
TEST(RandomLayouts, CompactInPlaceAndReadBackAfterEveryMove) {
  std::mt19937 random(7031);
  int done = 0, notInPlace = 0;
  for (int round = 0; round < 1500; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Layout layout = RandomLayout(random, round);
    const std::int32_t pos = layout.IndexPos;
    std::int32_t nextFree = 2437;
    for (const Row& r : layout.Rows) nextFree = std::max(nextFree, r.Offset + r.Size);
    MasterIndex index = RecordOf(IndexBytes(layout.Rows, nextFree));
    const std::int64_t extra =
        round % 4 == 0 ? std::uniform_int_distribution<>(0, 8000)(random) : 0;
    const std::int64_t regionEnd = LibraryEnd(index, pos) + extra;
    layout.File.resize(static_cast<std::size_t>(std::max<std::int64_t>(regionEnd, 30000)), '\x55');
    layout.File.replace(static_cast<std::size_t>(pos), 2437, BytesOf(index));

    bool inSlotOrderBehind = true;
    for (std::size_t i = 0; i < layout.Rows.size(); ++i)
      inSlotOrderBehind =
          inSlotOrderBehind && layout.Rows[i].Offset >= 2437 &&
          (i == 0 || layout.Rows[i].Offset >= layout.Rows[i - 1].Offset + layout.Rows[i - 1].Size);

    const CompactPlan plan = PlanCompact(index, pos, regionEnd);
    if (plan.Outcome == EO::NotInPlace) ++notInPlace;
    if (inSlotOrderBehind) {
      EXPECT_EQ(plan.Outcome, EO::Done);
    }
    if (plan.Outcome != EO::Done) continue;
    ++done;

    const std::string original = layout.File;
    std::string file = original;
    MasterIndex step = index;
    for (std::size_t i = 0; i < plan.Moves.size(); ++i) {
      const DataMove& m = plan.Moves[i];
      ASSERT_GE(m.To, pos + 2437);
      ASSERT_LE(m.To + m.Size, regionEnd);
      for (std::size_t j = 0; j < i; ++j)
        ASSERT_FALSE(m.To < plan.Moves[j].To + plan.Moves[j].Size &&
                     plan.Moves[j].To < m.To + m.Size)
            << "moves " << j << " and " << i << " share destination bytes";
      std::memmove(file.data() + m.To, file.data() + m.From, static_cast<std::size_t>(m.Size));
      step.Entry(m.Slot).Offset.Set(m.NewOffset);
      ASSERT_TRUE(EveryRowReadsBack(file, step, pos, round)) << "after move " << i;
    }
    EXPECT_TRUE(EveryRowReadsBack(file, plan.Index, pos, round));
    EXPECT_EQ(file.compare(0, static_cast<std::size_t>(pos) + 2437, original, 0,
                           static_cast<std::size_t>(pos) + 2437),
              0)
        << "bytes up to the index's end changed";
    const auto end = static_cast<std::size_t>(regionEnd);
    EXPECT_EQ(file.compare(end, std::string::npos, original, end), 0)
        << "bytes past the region changed";
    EXPECT_TRUE(CheckIndex(plan.Index, pos, static_cast<std::int64_t>(file.size())).empty());
  }
  // Both kinds of layout came up: the ones that compact and the rings that cannot.
  EXPECT_GT(done, 300);
  EXPECT_GT(notInPlace, 0);
}
}  // namespace
