// The DOS wildcard search: 8.3 matching, what is reported, and in which order.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/wildcard_search.h"
#include "support/host_kind.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Shared by the mask table, which matches these strings in memory, and by the Search fixture,
// which makes a file of each. No two differ only in letter case, so they stay separate files even
// where the file system ignores case. A name added here must also go into the Matches of each mask
// that fits it.
const std::vector<std::string> NAMES = {
    "A",          "AB",     "ABC",        "ABC.TXT",  "ABCDEFGH",  "ABCDEFGH.TXT",
    "ABCDEFG.TX", "README", "README.TXT", "READ.ME",  "MAKEFILE",  "X.T",
    "X.TX",       "X.TXT",  "1.DAT",      "_A-B.$$$", "lower.txt", "averyverylongname.text",
    ".profile"};

struct MaskCase {
  std::string Mask;
  // The vectors are compared element by element, so the same names in another order fail.
  std::vector<std::string> Matches;  // in NAMES order
  // GoogleTest prints a failing parameter through this operator, so the report shows the mask.
  friend std::ostream& operator<<(std::ostream& os, const MaskCase& c) { return os << c.Mask; }
};

class MaskTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTable, MatchesAsDosWould) {
  std::vector<std::string> matched;
  for (const std::string& name : NAMES)
    if (MatchesDosPattern(GetParam().Mask, name)) matched.push_back(name);
  EXPECT_EQ(matched, GetParam().Matches) << "mask " << GetParam().Mask;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTable,
    ::testing::Values(MaskCase{"*", {"A", "AB", "ABC", "ABCDEFGH", "README", "MAKEFILE"}},
                      MaskCase{"*.", {"A", "AB", "ABC", "ABCDEFGH", "README", "MAKEFILE"}},
                      MaskCase{"*.*", NAMES}, MaskCase{"?", {"A"}}, MaskCase{"??", {"A", "AB"}},
                      MaskCase{"*.T?", {"ABCDEFG.TX", "X.T", "X.TX"}},
                      MaskCase{"A*", {"A", "AB", "ABC", "ABCDEFGH"}},
                      MaskCase{"A*.", {"A", "AB", "ABC", "ABCDEFGH"}},
                      MaskCase{"A*B.TXT", {"ABC.TXT", "ABCDEFGH.TXT"}},
                      MaskCase{"README", {"README"}},
                      MaskCase{"README.*", {"README", "README.TXT"}}, MaskCase{"READ*", {"README"}},
                      MaskCase{"R?A*.T*", {"README.TXT"}}, MaskCase{"abc.txt", {"ABC.TXT"}},
                      MaskCase{"ABCDEFGHI.TXT", {"ABCDEFGH.TXT"}},
                      MaskCase{"ABCDEFGH.TXTX", {"ABCDEFGH.TXT"}},
                      MaskCase{"X.??", {"X.T", "X.TX"}}, MaskCase{"*.$$$", {"_A-B.$$$"}},
                      MaskCase{"*.TEX", {"averyverylongname.text"}},
                      MaskCase{"AVERYVER.*", {"averyverylongname.text"}},
                      MaskCase{".*", {".profile"}}, MaskCase{"*.PRO", {".profile"}},
                      MaskCase{"lower.*", {"lower.txt"}}, MaskCase{"?.DAT", {"1.DAT"}}));

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : NAMES) WriteBytes(dir / name, name);
    fs::create_directory(dir / "subdir");
    // The dot lets this directory match *.TXT, so directories and files meet in one result.
    fs::create_directory(dir / "Docs.TXT");
  }

  // An empty result means either that the search failed to start or that nothing matched. The
  // default 0x3F includes the directory bit 0x10.
  std::vector<std::pair<std::string, int>> Find(const std::string& pattern,
                                                std::uint8_t attrMask = 0x3F) {
    WildcardSearch search;
    std::vector<std::pair<std::string, int>> found;
    const std::string mask = dir.Path().string() + "/" + pattern;
    // FindFirst has to succeed before Entry is read, and each FindNext replaces the entry, so it
    // is copied out first.
    for (bool more = search.FindFirst(Str255::From(mask), attrMask) == SearchOutcome::Found; more;
         more = search.FindNext())
      found.emplace_back(search.Entry().Name.View(), search.Entry().Attr);
    return found;
  }
  TempDir dir;
};

TEST_F(Search, ReportsUpperCasedWholeNamesInByteOrder) {
  using Found = std::vector<std::pair<std::string, int>>;
  // The order is that of the upper-cased names: lower.txt comes before X.TXT, though a raw 'l'
  // sorts after 'X'. The '.' sorts below 'D', which puts ABC.TXT before ABCDEFGH.TXT.
  EXPECT_EQ(Find("*.TXT"), (Found{{"ABC.TXT", 0x20},
                                  {"ABCDEFGH.TXT", 0x20},
                                  {"DOCS.TXT", 0x10},
                                  {"LOWER.TXT", 0x20},
                                  {"README.TXT", 0x20},
                                  {"X.TXT", 0x20}}));
  EXPECT_EQ(Find("*.TEX"), (Found{{"AVERYVERYLONGNAME.TEXT", 0x20}}));
  // The two extra entries are the directories from SetUp; "." and ".." are not reported.
  EXPECT_EQ(Find("*.*").size(), NAMES.size() + 2);
}

TEST_F(Search, DirectoriesOnlyWhenAsked) {
  using Found = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Find("SUB*"), (Found{{"SUBDIR", 0x10}}));
  // 0x20 lacks the bit 0x10, so the directory is left out.
  EXPECT_EQ(Find("SUB*", 0x20), Found{});
}

TEST_F(Search, NamesDifferingInCaseAreReportedOnce) {
  WriteBytes(dir / "Dup.c", "1");
  WriteBytes(dir / "DUP.C", "2");
  WriteBytes(dir / "dup.c", "3");
  // An assertion that stops the test, because the next line reads element 0.
  ASSERT_EQ(Find("DUP.C").size(), 1u);
  EXPECT_EQ(Find("DUP.C")[0].first, "DUP.C");
}

TEST_F(Search, SkipsWhatDosWouldNotShow) {
  SKIP_ON_WINDOWS("named pipes and symbolic links in a directory are Linux files");
  // Without the pipe in place, the empty *.FIF result below would prove nothing.
  ASSERT_TRUE(MakeNamedPipe(dir / "pipe.fif"));
  fs::create_symlink(dir / "nowhere", dir / "dangle.lnk");
  fs::create_symlink(dir / "ABC.TXT", dir / "good.lnk");
  using Found = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Find("*.FIF"), Found{});
  // A link that leads to a file is listed under its own name with a plain file's attribute.
  EXPECT_EQ(Find("*.LNK"), (Found{{"GOOD.LNK", 0x20}}));
}

TEST_F(Search, NothingForBadMasksOrMissingDirectories) {
  WildcardSearch search;
  EXPECT_NE(search.FindFirst(Str255::From(""), 0x3F), SearchOutcome::Found);
  // The trailing slash leaves a directory with an empty mask.
  EXPECT_NE(search.FindFirst(Str255::From(dir.Path().string() + "/"), 0x3F), SearchOutcome::Found);
  EXPECT_TRUE(Find("A.B.C").empty());
  EXPECT_TRUE(Find("nodir/*.*").empty());
  EXPECT_TRUE(Find("*.ZZZ").empty());
}

TEST_F(Search, DirectoryPartIsFoundWhateverItsCase) {
  fs::create_directory(dir / "Data");
  WriteBytes(dir / "Data" / "one.bin", "1");
  using Found = std::vector<std::pair<std::string, int>>;
  // Either slash separates the directory, and Data is found as DATA or data even where file names
  // are case-sensitive.
  EXPECT_EQ(Find("DATA\\*.BIN"), (Found{{"ONE.BIN", 0x20}}));
  EXPECT_EQ(Find("data/O*.*"), (Found{{"ONE.BIN", 0x20}}));
}

}  // namespace
