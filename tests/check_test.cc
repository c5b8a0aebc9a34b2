// The structural check of a master index: each kind of finding made by a small damaged
// index, on the row it names; sound layouts, and libraries the built tool made, give none;
// and random records are checked without a read outside them.
#include "library/check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/index_record.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using FK = FindingKind;

constexpr std::int64_t FOUR_GIB = std::int64_t{1} << 32;

struct Expected {
  FindingKind Kind;
  std::uint16_t Slot;
  std::string Message = {};  // checked where given
};

std::string Describe(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings)
    text += std::string(FindingKindName(f.Kind)) + " @" + std::to_string(f.Slot) + ": " +
            f.Message + "\n";
  return text.empty() ? "(none)\n" : text;
}

void ExpectFindings(const std::vector<Finding>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size()) << Describe(found);
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(FindingKindName(found[i].Kind), std::string(FindingKindName(expected[i].Kind)))
        << "finding " << i << "\n"
        << Describe(found);
    EXPECT_EQ(found[i].Slot, expected[i].Slot) << "finding " << i << "\n" << Describe(found);
    if (!expected[i].Message.empty()) {
      EXPECT_EQ(found[i].Message, expected[i].Message);
    }
  }
}

TEST(FindingKindName, IsTheNameScriptsSee) {
  const std::vector<std::pair<FindingKind, std::string>> names = {
      {FK::IndexPastEnd, "index-past-end"},
      {FK::FileCount, "file-count"},
      {FK::NextFreeInIndex, "next-free-in-index"},
      {FK::NextFreeBelowData, "next-free-below-data"},
      {FK::DataPastEnd, "data-past-end"},
      {FK::DataOverIndex, "data-over-index"},
      {FK::Overlap, "overlap"},
      {FK::Negative, "negative"},
      {FK::NameBytes, "name-bytes"}};
  for (const auto& [kind, name] : names) EXPECT_EQ(FindingKindName(kind), name);
}

// ---- one small index per finding ---------------------------------------------------------

struct IndexCase {
  std::string Name;
  std::vector<Row> Rows;
  std::int32_t NextFree;
  std::int64_t IndexPos;
  std::int64_t FileSize;
  std::vector<Expected> Findings;
  int FileCount = -1;                            // the rows' number unless given
  std::function<void(std::string&)> Tweak = {};  // raw bytes no Row can say
};

// Two rows of 3000 bytes right behind an index at 0, NextFree behind them: sound.
const std::vector<Row> TWO_ROWS = {{"ONE", "DAT", 2437, 3000}, {"TWO", "DAT", 5437, 3000}};

class CheckCase : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CheckCase, GivesExactlyItsFindings) {
  const IndexCase& c = GetParam();
  std::string bytes = IndexBytes(c.Rows, c.NextFree, c.FileCount);
  if (c.Tweak) c.Tweak(bytes);
  ExpectFindings(CheckIndex(RecordOf(bytes), c.IndexPos, c.FileSize), c.Findings);
}

std::function<void(std::string&)> PutByte(std::size_t at, char value) {
  return [=](std::string& b) { b.at(at) = value; };
}

INSTANTIATE_TEST_SUITE_P(
    Damage, CheckCase,
    ::testing::Values(
        IndexCase{
            "IndexRunsPastTheEnd",
            {},
            2437,
            0,
            2436,
            {{FK::IndexPastEnd, 0, "the master index at 0 runs 1 bytes past the end of the file"}}},
        // Nothing of it was read, so its damaged fields are not reported.
        IndexCase{"IndexWhollyPastTheEndIsAllThatIsSaid",
                  {},
                  100,
                  5000,
                  5000,
                  {{FK::IndexPastEnd, 0,
                    "the master index at 5000 lies past the end of the file, which has "
                    "5000 bytes"}},
                  300},
        IndexCase{
            "IndexPosNamesNoPosition", {}, 2437, FOUR_GIB, 2 * FOUR_GIB, {{FK::IndexPastEnd, 0}}},
        // Rows 3 to 100 are all zero bytes: nothing else to say.
        IndexCase{
            "FileCountAbove100",
            TWO_ROWS,
            8437,
            0,
            8437,
            {{FK::FileCount, 0, "FileCount is 101, but a master index has room for 100 entries"}},
            101},
        IndexCase{"NextFreeInsideTheIndex",
                  TWO_ROWS,
                  100,
                  0,
                  8437,
                  {{FK::NextFreeInIndex, 0, "NextFree (100) points into the master index"}}},
        // At the index's first byte, but the data has not reached it: damage, not full.
        IndexCase{
            "NextFreeAtTheIndexStartUnreached", TWO_ROWS, 0, 0, 8437, {{FK::NextFreeInIndex, 0}}},
        IndexCase{"NextFreeInsideData",
                  TWO_ROWS,
                  4000,
                  0,
                  8437,
                  {{FK::NextFreeBelowData, 1,
                    "NextFree (4000) lies below the end of entry 1's data: the next file "
                    "added would cover it"}}},
        IndexCase{"NextFreeBetweenRows", TWO_ROWS, 5437, 0, 8437, {{FK::NextFreeBelowData, 2}}},
        IndexCase{"DataPastTheEnd",
                  TWO_ROWS,
                  8437,
                  0,
                  8000,
                  {{FK::DataPastEnd, 2, "entry 2's data runs 437 bytes past the end of the file"}}},
        // An Offset that reaches below the file's start wraps to the top of the 32-bit
        // positions, where the seek takes it: past the end, and above NextFree.
        IndexCase{"DataBeforeTheFileStartWraps",
                  {{"ONE", "DAT", 2437, 3000}, {"TWO", "DAT", -3000, 3000}},
                  5437,
                  0,
                  8437,
                  {{FK::NextFreeBelowData, 2}, {FK::DataPastEnd, 2}}},
        IndexCase{"DataOverIndex",
                  {{"ONE", "DAT", 2000, 1000}, {"TWO", "DAT", 3000, 100}},
                  3100,
                  0,
                  3100,
                  {{FK::DataOverIndex, 1, "entry 1's data covers bytes of the master index"}}},
        // Below the index: IndexPos 5000, data from 2000 to 5001.
        IndexCase{"DataBelowRunsIntoIndex",
                  {{"ONE", "DAT", -3000, 3001}, {"TWO", "DAT", 2437, 100}},
                  2537,
                  5000,
                  7537,
                  {{FK::DataOverIndex, 1}}},
        IndexCase{"Overlap",
                  {{"ONE", "DAT", 2437, 1000}, {"TWO", "DAT", 3000, 1000}},
                  4000,
                  0,
                  4000,
                  {{FK::Overlap, 2, "entry 2's data overlaps entry 1's"}}},
        // Entry 3 shares bytes with both: one finding per pair, on the later row.
        IndexCase{"OverlapOncePerPair",
                  {{"A", "", 2437, 1000}, {"B", "", 3437, 1000}, {"C", "", 3000, 1000}},
                  4437,
                  0,
                  4437,
                  {{FK::Overlap, 3, "entry 3's data overlaps entry 1's"},
                   {FK::Overlap, 3, "entry 3's data overlaps entry 2's"}}},
        IndexCase{"NegativeSize",
                  {{"ONE", "DAT", 2437, 3000}, {"TWO", "DAT", 5437, -5}},
                  5437,
                  0,
                  5437,
                  {{FK::Negative, 2, "entry 2's size is negative (-5)"}}},
        IndexCase{
            "NameLengthAboveEight",
            TWO_ROWS,
            8437,
            0,
            8437,
            {{FK::NameBytes, 1, "entry 1's name has a length byte of 9, but holds at most 8"}},
            -1,
            PutByte(layout::Entry(1) + layout::NAME, 9)},
        IndexCase{
            "ExtLengthAboveThree",
            TWO_ROWS,
            8437,
            0,
            8437,
            {{FK::NameBytes, 2, "entry 2's extension has a length byte of 4, but holds at most 3"}},
            -1,
            PutByte(layout::Entry(2) + layout::EXT, 4)},
        IndexCase{"NameHoldsAWildcard",
                  {{"ON*", "DAT", 2437, 3000}, {"TWO", "DAT", 5437, 3000}},
                  8437,
                  0,
                  8437,
                  {{FK::NameBytes, 1,
                    "entry 1's name holds the byte 0x2A, which a DOS name may not hold"}}},
        // Each damage on its own row, all reported in slot order.
        IndexCase{"SeveralInSlotOrder",
                  {{"A", "", 2437, 1000}, {"B", "", 3000, -1}, {"C D", "", 3400, 100}},
                  3500,
                  0,
                  3450,
                  {{FK::Negative, 2}, {FK::NameBytes, 3}, {FK::DataPastEnd, 3}, {FK::Overlap, 3}}}),
    NamedCases());

INSTANTIATE_TEST_SUITE_P(
    Sound, CheckCase,
    ::testing::Values(
        IndexCase{"TwoRows", TWO_ROWS, 8437, 0, 8437, {}},
        IndexCase{"NewLibrary", {}, 2437, 0, 2437, {}},
        // A name without a dot is stored as an Ext alone; 0x80..0xFF are letters.
        IndexCase{"ExtOnlyAndHighBytes",
                  {{"", "REA", 2437, 10}, {"\x80\xE1\xFF", "\x9A", 2447, 10}},
                  2457,
                  0,
                  2457,
                  {}},
        // Rows past FileCount are not in use, whatever they hold.
        IndexCase{"RowsPastTheCountIgnored",
                  TWO_ROWS,
                  8437,
                  0,
                  8437,
                  {},
                  1,
                  [](std::string& b) {
                    PutStr(b, layout::Entry(3) + layout::NAME, "*?");
                    b.at(layout::Entry(3) + layout::EXT) = '\xC8';
                    PutI32(b, layout::Entry(3) + layout::SIZE, -7);
                  }},
        // 0 bytes hold nothing past the end: adding an empty file first where the data
        // starts past the file's end (the recovery path) makes this.
        IndexCase{"EmptyRowPastTheEnd", {{"E", "", 7437, 0}}, 7437, 5000, 7437, {}},
        IndexCase{"DataBeforeTheIndex", {{"ONE", "", -3000, 2000}}, -1000, 5000, 7437, {}},
        // Data that has reached the index from below: full, not damaged.
        IndexCase{"FilledUpToTheIndex", {{"ONE", "", -2437, 2437}}, 0, 5000, 7437, {}},
        // A new library whose first file's place is inside its index: full.
        IndexCase{"NewWithItsFirstPlaceInItsIndex", {}, 437, -2000, FOUR_GIB + 437, {}},
        // A hole left by a removed entry, and one by a replaced entry's old data.
        IndexCase{"Holes", {{"ONE", "", 3437, 1000}, {"TWO", "", 9000, 10}}, 9010, 0, 9010, {}}),
    NamedCases());

// Exactly the control bytes, the space and . " / \ [ ] : | < > + = ; , * ? are refused,
// in a Name as in an Ext.
TEST(NameBytes, RefusesExactlyTheBytesADosNameCannotHold) {
  const std::string refused = std::string(".\"/\\[]:|<>+=;,* ?");
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool bad = b < 0x20 || refused.find(c) != std::string::npos;
    for (const bool inExt : {false, true}) {
      SCOPED_TRACE("byte " + std::to_string(b) + (inExt ? " in the Ext" : " in the Name"));
      const std::string part = std::string("A") + c;
      const std::string bytes =
          IndexBytes({{inExt ? "NAME" : part, inExt ? part : "EX", 2437, 1}}, 2438);
      const std::vector<Finding> found = CheckIndex(RecordOf(bytes), 0, 2438);
      if (bad) {
        ExpectFindings(found, {{FK::NameBytes, 1}});
      } else {
        EXPECT_TRUE(found.empty()) << Describe(found);
      }
    }
  }
}

// ---- libraries the built tool made -----------------------------------------------------

struct MadeCase {
  std::string Name;
  std::int32_t IndexPos;
  std::vector<std::pair<std::string, std::size_t>> Files;  // added one run each, in order
  std::size_t Stored;        // how many the library takes before it is full
  std::size_t Existing = 0;  // bytes the file held before the first run
};

class MadeByTheTool : public ::testing::TestWithParam<MadeCase> {};

std::string IndexInFile(const fs::path& file, std::uint64_t at) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(at));
  std::string bytes(layout::INDEX_SIZE, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

TEST_P(MadeByTheTool, IsSound) {
  const MadeCase& c = GetParam();
  TempDir dir;
  if (c.Existing > 0) WriteBytes(dir / "lib", PatternBytes(c.Existing, 99));
  const std::string pos = std::to_string(c.IndexPos);
  for (std::size_t i = 0; i < c.Files.size(); ++i) {
    const auto& [name, size] = c.Files[i];
    WriteBytes(dir / name, PatternBytes(size, static_cast<unsigned>(i + 1)));
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", pos, name});
    EXPECT_EQ(run.Status, i < c.Stored ? 0 : 1) << run.Out;
  }
  const fs::path lib = dir / "lib";
  const std::string bytes = IndexInFile(lib, static_cast<std::uint32_t>(c.IndexPos));
  ASSERT_EQ(U16At(bytes, layout::FILE_COUNT), c.Stored);
  const auto size = static_cast<std::int64_t>(fs::file_size(lib));
  const std::vector<Finding> found = CheckIndex(RecordOf(bytes), c.IndexPos, size);
  EXPECT_TRUE(found.empty()) << Describe(found);
  // The same IndexPos named as the file position it is.
  EXPECT_TRUE(CheckIndex(RecordOf(bytes), static_cast<std::uint32_t>(c.IndexPos), size).empty());
}

const std::vector<std::pair<std::string, std::size_t>> SOME_FILES = {
    {"A.TXT", 1000}, {"EMPTY.DAT", 0}, {"README", 10}, {"B.BIN", 3000}};

INSTANTIATE_TEST_SUITE_P(
    Adding, MadeByTheTool,
    ::testing::Values(
        MadeCase{"AtZero", 0, SOME_FILES, 4},
        // The index at 0 and again at 5000; the data from 2 x 5000 + 2437.
        MadeCase{"At5000", 5000, SOME_FILES, 4},
        MadeCase{"BehindOtherBytes", 5000, SOME_FILES, 4, 3000},
        // Filled up to its index from below, then refused as full.
        MadeCase{"FullBelowItsIndex", -4874, {{"A.BIN", 2000}, {"B.BIN", 437}, {"C.BIN", 1}}, 2},
        // New, with its first file's place inside its index: full from the start.
        MadeCase{"NewAndFullAtMinus2437", -2437, {{"A.BIN", 100}}, 0},
        // The data wraps to the file's start, below the index near the top.
        MadeCase{"DataWrappedToTheStart", -1218, {{"A.BIN", 100}, {"B.BIN", 50}}, 2}),
    NamedCases());

// ---- random records ----------------------------------------------------------------------

// Random bytes, with counts, Offsets and Sizes drawn mostly near the places that matter.
// Each record sits alone in a heap block of its exact size, so a read outside it is an
// error under AddressSanitizer (the asan preset); every finding names a row in use, or
// none for the index's own kinds, with one line of text.
TEST(RandomRecords, AreCheckedInsideTheRecord) {
  std::mt19937 random(20240617);
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const std::int64_t positions[] = {0, 5000, -4874, -2437, INT32_MAX, INT32_MIN, FOUR_GIB - 1};
  std::size_t seen = 0;
  for (int round = 0; round < 3000; ++round) {
    auto index = std::make_unique<MasterIndex>();
    auto* raw = reinterpret_cast<unsigned char*>(index.get());
    for (std::size_t i = 0; i < sizeof(MasterIndex); ++i)
      raw[i] = static_cast<unsigned char>(pick(0, 255));
    if (round % 2 == 0) {
      index->FileCount.Set(static_cast<std::uint16_t>(pick(0, 110)));
      index->NextFree.Set(static_cast<std::int32_t>(pick(-6000, 12000)));
      for (IndexEntry& row : index->Entries) {
        row.Offset.Set(static_cast<std::int32_t>(pick(-6000, 12000)));
        row.Size.Set(static_cast<std::int32_t>(pick(-10, 3000)));
      }
    }
    const std::int64_t indexPos = round % 3 == 0 ? pick(INT32_MIN, FOUR_GIB) : positions[round % 7];
    const std::int64_t fileSize = round % 5 == 0 ? pick(0, 2 * FOUR_GIB) : pick(0, 20000);
    const std::vector<Finding> found = CheckIndex(*index, indexPos, fileSize);
    seen += found.size();
    const std::uint16_t inUse = EntriesInUse(*index);
    for (const Finding& f : found) {
      const bool ofTheIndex =
          f.Kind == FK::IndexPastEnd || f.Kind == FK::FileCount || f.Kind == FK::NextFreeInIndex;
      if (ofTheIndex) {
        EXPECT_EQ(f.Slot, 0) << Describe(found);
      } else {
        EXPECT_GE(f.Slot, 1) << Describe(found);
        EXPECT_LE(f.Slot, inUse) << Describe(found);
      }
      EXPECT_FALSE(f.Message.empty());
      EXPECT_EQ(f.Message.find_first_of("\r\n"), std::string::npos) << f.Message;
    }
  }
  EXPECT_GT(seen, 0u);
}
}  // namespace
