// Listing a library: the exact bytes of the listing, the paging, the waits at standard
// input's end, damaged indexes, and the failure stops.
#include <gtest/gtest.h>

#include <regex>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
// The prompt has no line ending of its own, so in captured output the next line follows it
// directly.
const std::string PROMPT = "[ENTER to continue]";

// Builds the six lines above the entries. The caller passes the index position already padded to
// ten columns; the 2437 beside it is the size of the index, whatever its position.
std::string Head(std::int32_t nextFree, const std::string& indexPosColumns = "         0") {
  return Lines({"", "   Title: " + DEFAULT_TITLE, "NextFree: " + std::to_string(nextFree),
                "Assuming an 100 record index table.", "",
                "Index table        " + indexPosColumns + "   " + "      2437"});
}

// The leading line ending makes the blank line between the last entry, or a prompt, and the count.
std::string CountLine(int count) {
  return "\r\n" + std::to_string(count) + " file(s) in ZDRfile.\r\n";
}

TEST(Listing, WorkedExampleComesOutByteForByte) {
  TempDir dir;
  WriteBytes(dir / "README.TXT", PatternBytes(1234, 1));
  WriteBytes(dir / "DEMO.C", PatternBytes(500, 2));
  WriteBytes(dir / "MAKEFILE", PatternBytes(80, 3));
  for (const std::string name : {"README.TXT", "DEMO.C", "MAKEFILE"})
    ASSERT_EQ(RunTool(dir.Path(), {"a", "LIB.DAT", "0", name}).Status, 0);

  // Each offset is the one before plus that entry's size: 2437 + 1234 = 3671, + 500 = 4171, + 80 =
  // 4251, which is NextFree. MAKEFILE has no dot, so its first three letters stand in the
  // extension column.
  const std::string expected = Lines(
      {"", "   Title: " + DEFAULT_TITLE, "NextFree: 4251", "Assuming an 100 record index table.",
       "", "Index table                 0         2437",
       "README    TXT            2437         1234", "DEMO      C            3671          500",
       "          MAK            4171           80", "", "3 file(s) in ZDRfile."});
  const ToolRun run = RunTool(dir.Path(), {"d", "LIB.DAT", "0"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, expected);
  // The listing only reads: the library is as it was, and a hand-made one lists alike.
  WriteBytes(dir / "hand.lib", BuildLibrary({{"README.TXT", PatternBytes(1234, 1)},
                                             {"DEMO.C", PatternBytes(500, 2)},
                                             {"MAKEFILE", PatternBytes(80, 3)}}));
  // This ties BuildLibrary to what the tool itself writes; the other tests here that list
  // hand-made libraries lean on it.
  EXPECT_EQ(ReadBytes(dir / "hand.lib"), ReadBytes(dir / "LIB.DAT"));
  EXPECT_EQ(RunTool(dir.Path(), {"d", "hand.lib", "0"}).Out, expected);
}

// Entry n of these libraries is named Fn.DAT with its size n, so every line is known.
std::string LibraryOfNumberedEntries(int entries, std::size_t pos = 0) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 1; n <= entries; ++n)
    files.emplace_back("F" + std::to_string(n) + ".DAT", std::string(n, 'x'));
  return BuildLibrary(files, pos);
}

// The name is padded to ten columns, eight for the name and two for the gap. Both numbers are
// right-aligned in ten columns, and n serves as the size too.
std::string EntryLine(int n, std::int32_t offset) {
  std::string name = "F" + std::to_string(n);
  name.resize(10, ' ');
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%10d   %10d", offset, n);
  return name + "DAT      " + numbers + "\r\n";
}

// PromptsAfter holds the entry numbers, counted from 1, that a prompt must follow.
struct PagingCase {
  int Entries;
  std::vector<int> PromptsAfter;
  friend std::ostream& operator<<(std::ostream& os, const PagingCase& c) { return os << c.Entries; }
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, PromptsFollowEntries18Then24Each) {
  const PagingCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfNumberedEntries(c.Entries));
  std::string expected;
  std::int32_t offset = 2437;
  for (int n = 1; n <= c.Entries; ++n) {
    expected += EntryLine(n, offset);
    offset += n;
    if (std::find(c.PromptsAfter.begin(), c.PromptsAfter.end(), n) != c.PromptsAfter.end())
      expected += PROMPT;
  }
  // The head can only be built after the loop, when offset has moved past the last entry's data
  // and equals NextFree.
  expected = Head(offset) + expected + CountLine(c.Entries);
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"});  // input at its end: no waiting
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, expected);
}

// The first page is shorter because the head takes up lines; after that 18 + 24 = 42, then 66 and
// 90. With exactly 18 or 42 entries the prompt still comes after the last one, before the count.
INSTANTIATE_TEST_SUITE_P(Counts, Paging,
                         ::testing::Values(PagingCase{0, {}}, PagingCase{1, {}}, PagingCase{17, {}},
                                           PagingCase{18, {18}}, PagingCase{19, {18}},
                                           PagingCase{42, {18, 42}}, PagingCase{43, {18, 42}},
                                           PagingCase{100, {18, 42, 66, 90}}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) {
                           // The names of parameterized tests may hold only letters, digits and
                           // underscores.
                           return "Entries" + std::to_string(info.param.Entries);
                         });

// The entry data stays at 2437 and 2438, in front of the index at 5000, so NextFree is 2437 + 1 +
// 2 = 2440. Offsets count from the start of the file, not from the index.
TEST(Listing, IndexPosIsShownAndEntriesKeepTheirOffsets) {
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfNumberedEntries(2, 5000));
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "5000"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            Head(2440, "      5000") + EntryLine(1, 2437) + EntryLine(2, 2438) + CountLine(2));
  EXPECT_EQ(RunTool(dir.Path(), {"d", "lib", "$1388"}).Out, run.Out);  // 5000 in hexadecimal
}

TEST(Listing, NumbersKeepTheirColumnsOrAreWrittenWhole) {
  TempDir dir;
  // The smallest 32-bit number takes eleven characters: it runs over its ten columns instead of
  // being cut. It is written as a difference because 2147483648 does not fit an int.
  const std::vector<Row> rows = {{"NEG", "X", -1, -2147483647 - 1},
                                 {"ABCDEFGH", "TXT", 1234567890, 2147483647},
                                 {"", "", 0, 0},
                                 {"Q", "AB", -123456789, 7}};
  WriteBytes(dir / "lib", IndexBytes(rows, -5));
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Head(-5) +
                         Lines({"NEG       X              -1   -2147483648",
                                "ABCDEFGH  TXT      1234567890   2147483647",
                                "                         0            0",
                                "Q         AB      -123456789            7"}) +
                         CountLine(4));
}

// Every length and the file count claim more than the record can hold. Texts must be cut to their
// fields and rows to the table, while the last line still shows the stored count, 65535.
TEST(Listing, DamagedIndexStaysInsideTheRecord) {
  TempDir dir;
  std::string index = IndexBytes({{"A", "B", 1, 2}}, 2437, 65535);
  index[layout::TITLE] = '\xFF';  // claims 255 characters in a field of 70
  for (int n = 1; n <= 100; ++n) {
    index[layout::Entry(n) + layout::NAME] = '\xFF';
    index[layout::Entry(n) + layout::EXT] = '\xFF';
  }
  // Filling the zero bytes also changes the offsets and sizes, to large positive numbers of ten
  // digits, which still fit the columns that the pattern below expects.
  for (std::size_t i = layout::ENTRIES; i < layout::INDEX_SIZE; ++i)
    if (index[i] == 0) index[i] = 'z';  // what the too-long lengths would show
  WriteBytes(dir / "lib", index + "TRAILING-BYTES-NOT-PART-OF-THE-INDEX");
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(run.Status, 0);
  // The length counts as 70, so the zero bytes behind the real title are printed as part of it.
  const std::string title = StrAt(DefaultIndexBytes(), layout::TITLE);
  EXPECT_NE(run.Out.find("   Title: " + title + std::string(70 - title.size(), '\0') + "\r\n"),
            std::string::npos);
  EXPECT_EQ(run.Out.find("TRAILING"), std::string::npos);
  EXPECT_TRUE(run.Out.ends_with("\r\n\r\n65535 file(s) in ZDRfile.\r\n"));
  EXPECT_EQ(run.Out.find(PROMPT + PROMPT), std::string::npos);
  std::size_t prompts = 0;
  for (std::size_t at = 0; (at = run.Out.find(PROMPT, at)) != std::string::npos;
       at += PROMPT.size())
    ++prompts;
  // As many as for 100 entries, after 18, 42, 66 and 90; paging by the claimed 65535 would give
  // far more.
  EXPECT_EQ(prompts, 4u);
  // 100 entry lines, each with an 8-character name and a 3-character extension.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 6 + 100 + 2);
  // A 0xFF in the output would mean that a length byte had been printed as text.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\xFF'), 0);
  // The pattern is searched for, not anchored, so a row that follows a prompt on the same line is
  // found too.
  const std::regex entryLine("[^\r\n]{8}  [^\r\n]{3}      [ 0-9-]{10}   [ 0-9-]{10}\r\n");
  EXPECT_EQ(std::distance(std::sregex_iterator(run.Out.begin(), run.Out.end(), entryLine),
                          std::sregex_iterator()),
            100);
}

TEST(Listing, FailureStopsPrintNothingOfTheListing) {
  TempDir dir;
  std::filesystem::create_directory(dir / "adir");
  WriteBytes(dir / "short", LibraryOfNumberedEntries(1).substr(0, 2436));
  WriteBytes(dir / "lib", LibraryOfNumberedEntries(1));
  struct Case {
    std::vector<std::string> Args;
    int Status;
  };
  // Status 2 is DOS's file not found, 3 path not found and 5 access denied; 100 is the Pascal
  // runtime's disk read error. The file "short" lacks one byte of an index. "lib" has 2438 bytes,
  // so from position 2 only 2436 are left, again one too few.
  for (const Case& c : std::vector<Case>{{{"d", "missing", "0"}, 2},
                                         {{"d", "nodir/lib", "0"}, 3},
                                         {{"d", "adir", "0"}, 5},
                                         {{"d", "short", "0"}, 100},
                                         {{"d", "lib", "2"}, 100},
                                         {{"d", "lib", "-1"}, 100},
                                         {{"d", "lib", "$7FFFFFFF"}, 100}}) {
    const ToolRun run = RunTool(dir.Path(), c.Args);
    EXPECT_TRUE(StoppedAfter(run, "", c.Status)) << c.Args[1] << " " << c.Args[2];
  }
}

TEST(Listing, ReadOnlyLibraryCannotBeOpened) {
  TempDir dir;
  dir.OpenToEveryone();
  WriteBytes(dir / "lib", LibraryOfNumberedEntries(1));
  // Everyone may read the file and nobody may write it, so status 5 shows that listing asks for
  // more than read access when it opens the library.
  std::filesystem::permissions(dir / "lib", std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
  // Root passes over permission bits, so the run has to give up its privileges for the open to
  // fail.
  RunOptions asNobody;
  asNobody.Unprivileged = true;
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"}, asNobody);
  EXPECT_TRUE(StoppedAfter(run, "", 5));
}

TEST(Listing, LibraryNameIsFoundWhateverItsCase) {
  TempDir dir;
  WriteBytes(dir / "My.Lib", LibraryOfNumberedEntries(1));
  const ToolRun run = RunTool(dir.Path(), {"d", "MY.LIB", "0"});
  EXPECT_EQ(run.Status, 0);
  // One entry of one byte at 2437 makes NextFree 2438.
  EXPECT_EQ(run.Out, Head(2438) + EntryLine(1, 2437) + CountLine(1));
}

TEST(Listing, WaitsTakeOneLineEachAndStopAtEndOfText) {
  TempDir dir;
  WriteBytes(dir / "lib", LibraryOfNumberedEntries(100));
  // This run sets the standard: its input is at the end from the start, so none of the four waits
  // gets a line.
  const ToolRun all = RunTool(dir.Path(), {"d", "lib", "0"});
  // Whatever the input, every prompt is written and the listing runs to its end.
  for (const std::string& input :
       {std::string("\r\n"), std::string("x\ry\r\n\r\n\r\n\r\n\r\n"), std::string("\x1A\r\n"),
        std::string("\n\n\n"), std::string(1000, 'k')}) {
    // A listing of 100 entries waits four times. Three line feeds leave the last wait at the end
    // of input, and the 1000 letters hold no line ending at all; neither may hang the run or
    // change its output.
    const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"}, input);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, all.Out);
  }
}
}  // namespace
