// The row edits of a master index: remove, rename and the plan of a replace, each
// compared byte by byte with the record a test builds by hand, and each refusal shown to
// leave every byte as it was.
#include "library/index_edit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library/check.h"
#include "support/case_name.h"
#include "support/index_record.h"
#include "support/library_file.h"

namespace {
using EO = EditOutcome;

// Three rows whose 21 bytes all differ, even behind the names' lengths, with a Spare
// and a title of its own: whatever an edit moves, it moves whole.
std::string ThreeRowBytes() {
  std::string b = IndexBytes(
      {{"ONE", "A", 2437, 100}, {"TWO", "BB", 2537, 200}, {"THREE", "CCC", 2737, 300}}, 3037);
  for (int n = 1; n <= 3; ++n) {
    const std::size_t row = layout::Entry(n);
    b.at(row + layout::NAME + 8) = static_cast<char>('0' + n);  // behind each Name's text
    b.at(row + layout::EXT + 3) = static_cast<char>('a' + n);   // behind each Ext's text
  }
  PutI32(b, layout::SPARE, 0x5A5A1234);
  PutStr(b, layout::TITLE, "a title of its own");
  return b;
}

std::string RowBytes(const std::string& index, int n) {
  return index.substr(layout::Entry(n), layout::ENTRY_SIZE);
}

// ---- RemoveEntry --------------------------------------------------------------------------

struct RemoveCase {
  std::string Name;
  std::uint16_t Slot;
  std::vector<int> RowsLeft;  // the old rows, in the order they stand afterwards
};

class Remove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(Remove, MovesTheLaterRowsUpWhole) {
  const RemoveCase& c = GetParam();
  const std::string before = ThreeRowBytes();
  std::string expected = before;
  for (std::size_t i = 0; i < c.RowsLeft.size(); ++i)
    expected.replace(layout::Entry(static_cast<int>(i) + 1), layout::ENTRY_SIZE,
                     RowBytes(before, c.RowsLeft[i]));
  expected.replace(layout::Entry(3), layout::ENTRY_SIZE, std::string(layout::ENTRY_SIZE, '\0'));
  PutU16(expected, layout::FILE_COUNT, 2);

  MasterIndex index = RecordOf(before);
  EXPECT_EQ(RemoveEntry(index, c.Slot), EO::Done);
  EXPECT_EQ(BytesOf(index), expected);
  // The freed row is the one a new library's index has there.
  EXPECT_EQ(RowBytes(BytesOf(index), 3), RowBytes(BytesOf(DefaultIndex()), 3));
}

INSTANTIATE_TEST_SUITE_P(Edits, Remove,
                         ::testing::Values(RemoveCase{"First", 1, {2, 3}},
                                           RemoveCase{"Middle", 2, {1, 3}},
                                           RemoveCase{"Last", 3, {1, 2}}),
                         NamedCases());

TEST(Remove, FromAFullTableFreesTheLastRow) {
  std::vector<Row> rows;
  for (int n = 1; n <= 100; ++n) rows.push_back({"F" + std::to_string(n), "", 2437 + n, 1});
  const std::string before = IndexBytes(rows, 2538);
  MasterIndex index = RecordOf(before);
  ASSERT_EQ(RemoveEntry(index, 1), EO::Done);
  const std::string after = BytesOf(index);
  EXPECT_EQ(U16At(after, layout::FILE_COUNT), 99);
  for (int n = 1; n <= 99; ++n) EXPECT_EQ(RowBytes(after, n), RowBytes(before, n + 1)) << n;
  EXPECT_EQ(RowBytes(after, 100), std::string(layout::ENTRY_SIZE, '\0'));
  EXPECT_EQ(I32At(after, layout::NEXT_FREE), 2538);
}

// ---- refusals of a slot, shared by every edit ------------------------------------------

struct SlotRefusal {
  std::string Name;
  std::uint16_t Slot;
  int FileCount;  // -1: the three rows'
  EditOutcome Outcome;
};

class RefusedSlot : public ::testing::TestWithParam<SlotRefusal> {};

TEST_P(RefusedSlot, ChangesNothing) {
  const SlotRefusal& c = GetParam();
  std::string bytes = ThreeRowBytes();
  if (c.FileCount >= 0) PutU16(bytes, layout::FILE_COUNT, static_cast<std::uint16_t>(c.FileCount));
  MasterIndex index = RecordOf(bytes);
  EXPECT_EQ(RemoveEntry(index, c.Slot), c.Outcome);
  EXPECT_EQ(BytesOf(index), bytes);
  EXPECT_EQ(RenameEntry(index, c.Slot, "NEW.TXT"), c.Outcome);
  EXPECT_EQ(BytesOf(index), bytes);
  const ReplacePlan plan = PlanReplace(index, 0, c.Slot, 10);
  EXPECT_EQ(plan.Outcome, c.Outcome);
  EXPECT_EQ(BytesOf(plan.Index), bytes);
}

INSTANTIATE_TEST_SUITE_P(Edits, RefusedSlot,
                         ::testing::Values(SlotRefusal{"SlotZero", 0, -1, EO::NoSuchSlot},
                                           SlotRefusal{"PastTheCount", 4, -1, EO::NoSuchSlot},
                                           SlotRefusal{"EmptyLibrary", 1, 0, EO::NoSuchSlot},
                                           SlotRefusal{"CountAbove100", 1, 101,
                                                       EO::TooManyEntries}),
                         NamedCases());

// ---- RenameEntry --------------------------------------------------------------------------

struct RenameCase {
  std::string Name;
  std::string Text;
  EditOutcome Outcome;
  std::string NewName = {}, NewExt = {};  // where Done
};

class Rename : public ::testing::TestWithParam<RenameCase> {};

TEST_P(Rename, WritesTheNameFieldsWholeOrRefuses) {
  const RenameCase& c = GetParam();
  const std::string before = ThreeRowBytes();
  MasterIndex index = RecordOf(before);
  ASSERT_EQ(RenameEntry(index, 2, c.Text), c.Outcome);
  std::string expected = before;
  if (c.Outcome == EO::Done) {
    // Name and Ext fields written afresh: text, then zero bytes to the field's end.
    const std::size_t row = layout::Entry(2);
    expected.replace(row + layout::NAME, 9, std::string(9, '\0'));
    expected.replace(row + layout::EXT, 4, std::string(4, '\0'));
    PutStr(expected, row + layout::NAME, c.NewName);
    PutStr(expected, row + layout::EXT, c.NewExt);
  }
  EXPECT_EQ(BytesOf(index), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Rename,
    ::testing::Values(RenameCase{"NameAndExt", "readme.txt", EO::Done, "README", "TXT"},
                      RenameCase{"NoDotIsAllName", "Makefile", EO::Done, "MAKEFILE", ""},
                      RenameCase{"TrailingDot", "a.", EO::Done, "A", ""},
                      RenameCase{"FullEightThree", "abcdefgh.ijk", EO::Done, "ABCDEFGH", "IJK"},
                      // Only a..z fold; code-page letters stay as they are.
                      RenameCase{"HighBytesKept", "\x82t\xE1.\x9a", EO::Done, "\x82T\xE1", "\x9A"},
                      RenameCase{"Empty", "", EO::EmptyName},
                      RenameCase{"ExtOnly", ".txt", EO::EmptyName},
                      RenameCase{"NameOfNine", "abcdefghi.txt", EO::NameTooLong},
                      RenameCase{"SplitAtTheLastDot", "archive.tar.gz", EO::NameTooLong},
                      RenameCase{"ExtOfFour", "a.text", EO::ExtTooLong},
                      RenameCase{"SecondDotInTheName", "a.b.c", EO::NameByte},
                      RenameCase{"Space", "a b.txt", EO::NameByte},
                      RenameCase{"Wildcard", "a.t?t", EO::NameByte},
                      RenameCase{"ControlByte", "a\x01.txt", EO::NameByte},
                      RenameCase{"NulByte", std::string("ab\0.txt", 7), EO::NameByte},
                      RenameCase{"Separator", "a\\b", EO::NameByte}),
    NamedCases());

// ---- PlanReplace --------------------------------------------------------------------------

// The plan records the new data at NextFree, and changes nothing else.
TEST(Replace, PutsTheNewDataAtNextFree) {
  for (const std::int32_t indexPos : {0, 5000, -20000}) {
    SCOPED_TRACE("IndexPos " + std::to_string(indexPos));
    const std::string before = ThreeRowBytes();
    const ReplacePlan plan = PlanReplace(RecordOf(before), indexPos, 2, 500);
    ASSERT_EQ(plan.Outcome, EO::Done);
    std::string expected = before;
    PutI32(expected, layout::Entry(2) + layout::OFFSET, 3037);
    PutI32(expected, layout::Entry(2) + layout::SIZE, 500);
    PutI32(expected, layout::NEXT_FREE, 3537);
    EXPECT_EQ(BytesOf(plan.Index), expected);
    EXPECT_EQ(plan.DataPosition, static_cast<std::uint32_t>(indexPos + 3037));
  }
}

struct ReplaceRefusal {
  std::string Name;
  std::vector<Row> Rows;
  std::int32_t NextFree;
  std::int32_t IndexPos;
  std::int64_t NewSize;
  EditOutcome Outcome;
};

class RefusedReplace : public ::testing::TestWithParam<ReplaceRefusal> {};

TEST_P(RefusedReplace, LeavesTheIndexAsItWas) {
  const ReplaceRefusal& c = GetParam();
  const std::string before = IndexBytes(c.Rows, c.NextFree);
  const ReplacePlan plan = PlanReplace(RecordOf(before), c.IndexPos, 1, c.NewSize);
  EXPECT_EQ(plan.Outcome, c.Outcome);
  EXPECT_EQ(BytesOf(plan.Index), before);
}

const std::vector<Row> ONE_ROW = {{"ONE", "", 2437, 1000}};

INSTANTIATE_TEST_SUITE_P(
    Edits, RefusedReplace,
    ::testing::Values(
        ReplaceRefusal{"NegativeSize", ONE_ROW, 3437, 0, -1, EO::NegativeSize},
        // Data that has reached the index from below: full, even for 0 bytes.
        ReplaceRefusal{"FilledUpToTheIndex", {{"ONE", "", -2437, 2437}}, 0, 5000, 0, EO::Full},
        // 1000 bytes from 4000 would run into the index at 5000.
        ReplaceRefusal{"RunsIntoTheIndex", {{"ONE", "", -3000, 2000}}, -1000, 5000, 1001, EO::Full},
        ReplaceRefusal{"NextFreeInTheIndex", ONE_ROW, 100, 0, 10, EO::Damaged},
        ReplaceRefusal{"NextFreeInData", ONE_ROW, 3000, 0, 10, EO::Damaged},
        ReplaceRefusal{"PastTheLargestOffset", ONE_ROW, 3437, 0, INT32_MAX - 3436, EO::Full},
        ReplaceRefusal{"PastTheLargestSize", ONE_ROW, 3437, 0, std::int64_t{1} << 32, EO::Full}),
    NamedCases());

TEST(Replace, UpToTheLargestOffsetIsTaken) {
  const ReplacePlan plan = PlanReplace(RecordOf(IndexBytes(ONE_ROW, 3437)), 0, 1, INT32_MAX - 3437);
  ASSERT_EQ(plan.Outcome, EO::Done);
  EXPECT_EQ(plan.Index.NextFree.Get(), INT32_MAX);
}

// Each edit of a sound library leaves a sound one: the old data a hole, the new at its
// place in a file that has grown by it.
TEST(Edits, LeaveASoundLibrarySound) {
  const std::string before = ThreeRowBytes();
  MasterIndex index = RecordOf(before);
  std::int64_t fileSize = 3037;
  ASSERT_TRUE(CheckIndex(index, 0, fileSize).empty());
  const ReplacePlan plan = PlanReplace(index, 0, 1, 700);
  ASSERT_EQ(plan.Outcome, EO::Done);
  index = plan.Index;
  fileSize = plan.DataPosition + 700;
  EXPECT_TRUE(CheckIndex(index, 0, fileSize).empty());
  ASSERT_EQ(RemoveEntry(index, 2), EO::Done);
  EXPECT_TRUE(CheckIndex(index, 0, fileSize).empty());
  ASSERT_EQ(RenameEntry(index, 1, "new.bin"), EO::Done);
  EXPECT_TRUE(CheckIndex(index, 0, fileSize).empty());
}
}  // namespace
