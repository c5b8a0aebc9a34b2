// The record layout, the default master index and the entry-name operations.
#include "library/format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/library_file.h"

namespace {
// Copies the record's memory as it lies, so padding between fields would show up as a wrong size
// or as shifted offsets.
std::string BytesOf(const MasterIndex& index) {
  return std::string(reinterpret_cast<const char*>(&index), sizeof index);
}

TEST(DefaultIndex, HasTheDocumentedBytes) {
  const std::string bytes = BytesOf(DefaultIndex());
  ASSERT_EQ(bytes.size(), 2437u);
  EXPECT_EQ(bytes, DefaultIndexBytes());
  EXPECT_EQ(U16At(bytes, layout::FILE_COUNT), 0);
  EXPECT_EQ(I32At(bytes, layout::SPARE), 0);
  // With the index at position 0, the first free byte is the one right behind its 2437 bytes.
  EXPECT_EQ(I32At(bytes, layout::NEXT_FREE), 2437);
  EXPECT_EQ(StrAt(bytes, layout::TITLE), DEFAULT_TITLE);
  for (int n = 1; n <= 100; ++n)
    EXPECT_EQ(bytes.substr(layout::Entry(n), 21), std::string(21, '\0')) << "row " << n;
}

// ESC [2J is the ANSI sequence that clears the screen; 0x1A is the DOS end-of-text byte at which
// TYPE stops, so it has to come last.
TEST(DefaultIndex, BannerClearsTheScreenAndStopsType) {
  const std::string banner(DefaultIndex().Banner.View());
  EXPECT_LE(banner.size(), 255u);
  EXPECT_TRUE(banner.starts_with("\x1b[2JZandrel V0.00\xE1\r\n"));
  EXPECT_TRUE(banner.ends_with("\r\n\x1A"));
  EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 3);
  EXPECT_EQ(DefaultBanner().View(), DefaultIndex().Banner.View());
}

TEST(Records, NumbersAreLittleEndianTwosComplement) {
  MasterIndex index{};
  index.FileCount.Set(0x1234);
  index.NextFree.Set(-1);
  // Entries[99] is row 100 of the layout, which counts from 1. Its Size fills the last four bytes
  // of the record, 2433 to 2436, so a wrong row size shows here.
  index.Entries[99].Size.Set(0x01020304);
  const std::string bytes = BytesOf(index);
  EXPECT_EQ(bytes.substr(327, 2), "\x34\x12");
  EXPECT_EQ(bytes.substr(333, 4), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(bytes.substr(layout::Entry(100) + 17, 4), std::string("\x04\x03\x02\x01", 4));
  LeI32 raw;
  std::memcpy(raw.Bytes, "\xFF\xFF\xFF\xFF", 4);
  EXPECT_EQ(raw.Get(), -1);
}

TEST(ShortStrings, AssignKeepsCapacityAndTrailingBytes) {
  ShortString<3> s;
  std::memcpy(s.Chars, "xyz", 3);
  s.Assign("A");
  EXPECT_EQ(s.View(), "A");
  EXPECT_EQ(std::string(s.Chars, 3), "Ayz");  // bytes behind the text stay as they were
  s.Assign("LONGER");
  EXPECT_EQ(s.View(), "LON");
  s.Len = 200;  // a damaged length byte counts as the capacity
  EXPECT_EQ(s.View().size(), 3u);
}

TEST(UpperStr, ChangesOnlyAsciiLowerCaseLetters) {
  const std::string all = [] {
    std::string s;
    // Zero is left out so that the other 255 values exactly fill a Str255; byte c then stands at
    // Chars[c - 1].
    for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
    return s;
  }();
  const Str255 upper = UpperStr(Str255::From(all));
  ASSERT_EQ(upper.Length(), 255u);
  for (int c = 1; c < 256; ++c) {
    const int expected = c >= 'a' && c <= 'z' ? c - 0x20 : c;
    // Where char is signed, bytes from 0x80 up would compare as negative numbers without the cast.
    EXPECT_EQ(static_cast<unsigned char>(upper.Chars[c - 1]), expected) << "byte " << c;
  }
}

struct SplitCase {
  const char* File;
  const char* Name;
  const char* Ext;
  friend std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.File; }
};

class SplitNameTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNameTable, SplitsAtTheFirstDotAndCutsAfterwards) {
  const EntryName parts = SplitName(Str255::From(GetParam().File));
  EXPECT_EQ(parts.Name.View(), GetParam().Name);
  EXPECT_EQ(parts.Ext.View(), GetParam().Ext);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SplitNameTable,
    ::testing::Values(SplitCase{"README.TXT", "README", "TXT"},
                      SplitCase{"LONGFILENAME.TEXT", "LONGFILE", "TEX"},
                      SplitCase{"A.B.C", "A", "B.C"}, SplitCase{"NOTE.", "NOTE", ""},
                      SplitCase{".PROFILE", "", "PRO"}, SplitCase{"MAKEFILE", "", "MAK"},
                      SplitCase{"SUB\\FILE.DAT", "SUB\\FILE", "DAT"}, SplitCase{"", "", ""},
                      SplitCase{"..\\FOO.TXT", "", ".\\F"}, SplitCase{"AB", "", "AB"}));

// FileCount is a 16-bit number read from disk and may claim up to 65535 rows; loops over the table
// rely on the limit of 100.
TEST(EntriesInUse, NeverPassesTheTable) {
  MasterIndex index{};
  for (const auto& [count, expected] :
       {std::pair{0, 0}, {1, 1}, {100, 100}, {101, 100}, {65535, 100}}) {
    index.FileCount.Set(static_cast<std::uint16_t>(count));
    EXPECT_EQ(EntriesInUse(index), expected) << count;
  }
}
}  // namespace
