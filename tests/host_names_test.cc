// DOS names on a Linux file system: case-insensitive components and `\` as separator.
#include "platform/host_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ascii_case.h"
#include "support/host_kind.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// The host path for a name that can be looked up.
std::string Resolved(std::string_view dosName) {
  const HostPathResult result = HostPath(dosName);
  EXPECT_EQ(result.Error, 0) << dosName;
  return result.Path;
}

// The spelling a host path must have: the stored one on a case-sensitive host; a
// case-insensitive one (Windows) finds the file under any spelling.
::testing::AssertionResult SameHostName(const std::string& got, const std::string& want) {
  if (ON_WINDOWS ? EqualIgnoringCase(got, want) : got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

class HostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "Sub" / "deeper");
    WriteBytes(dir / "Sub" / "deeper" / "File.txt", "x");
    WriteBytes(dir / "readme.TXT", "x");
    WriteBytes(dir / "twin", "x");
    WriteBytes(dir / "TWIN", "x");
    WriteBytes(dir / "Twin", "x");
  }
  // With `/` between its components on every host, as the host path is written.
  std::string Root() const { return dir.Path().generic_string(); }
  TempDir dir;
};

TEST_F(HostNames, FindsEveryComponentWhateverItsCase) {
  EXPECT_TRUE(SameHostName(Resolved(Root() + "/README.TXT"), Root() + "/readme.TXT"));
  EXPECT_TRUE(
      SameHostName(Resolved(Root() + "/SUB/DEEPER/FILE.TXT"), Root() + "/Sub/deeper/File.txt"));
  EXPECT_TRUE(
      SameHostName(Resolved(Root() + "\\sub\\Deeper\\file.TXT"), Root() + "/Sub/deeper/File.txt"));
}

TEST_F(HostNames, ExactSpellingWinsElseFirstInByteOrder) {
  SKIP_ON_WINDOWS("only a case-sensitive file system holds twin, TWIN and Twin side by side");
  EXPECT_TRUE(SameHostName(Resolved(Root() + "/twin"), Root() + "/twin"));
  EXPECT_TRUE(SameHostName(Resolved(Root() + "/Twin"), Root() + "/Twin"));
  EXPECT_TRUE(
      SameHostName(Resolved(Root() + "/tWiN"), Root() + "/TWIN"));  // "TWIN" < "Twin" < "twin"
}

TEST_F(HostNames, MissingComponentsStayAsGiven) {
  EXPECT_TRUE(SameHostName(Resolved(Root() + "/sub/New.Txt"), Root() + "/Sub/New.Txt"));
  EXPECT_TRUE(SameHostName(Resolved(Root() + "/NoDir/sub/x"), Root() + "/NoDir/sub/x"));
  EXPECT_TRUE(SameHostName(Resolved(Root() + "/sub/./deeper/../DEEPER"),
                           Root() + "/Sub/./deeper/../deeper"));
}

// The root of a name is kept whole and never looked up; on Windows a drive, a network
// share and the roots of \\?\ and \\.\ names are roots, on Linux only "/".
TEST(HostNamesRoot, EachHostKnowsItsRoots) {
  struct Case {
    std::string_view name;
    std::size_t onWindows, onLinux;
  } cases[] = {
      {"", 0, 0},
      {"A.TXT", 0, 0},
      {"/", 1, 1},
      {"/dir/A.TXT", 1, 1},
      {"C:", 2, 0},
      {"c:A.TXT", 2, 0},
      {"C:/dir", 3, 0},
      {"1:/dir", 0, 0},
      {"//server/share/dir/A.TXT", 15, 1},
      {"//server/share", 14, 1},
      {"//server", 8, 1},
      {"//?/C:/dir/A.TXT", 7, 1},
      {"//?/UNC/server/share/A.TXT", 21, 1},
      {"//?/Volume{1}/A.TXT", 14, 1},
      {"//./Z:", 6, 1},
      {"//./PhysicalDrive0", 18, 1},
      {"//.dir/A.TXT", 12, 1},  // a server named ".dir", its share A.TXT
  };
  for (const Case& c : cases)
    EXPECT_EQ(RootLength(c.name), ON_WINDOWS ? c.onWindows : c.onLinux) << c.name;
}

TEST(HostNamesRoot, JoinsWithoutDoublingTheSeparator) {
  EXPECT_EQ(InDirectory("/", "A"), "/A");
  EXPECT_EQ(InDirectory("dir", "A"), "dir/A");
  EXPECT_EQ(InDirectory("dir/", "A"), "dir/A");
  EXPECT_EQ(InDirectory("C:", "A"), ON_WINDOWS ? "C:A" : "C:/A");
  EXPECT_EQ(DirectoryOf("/A"), "/");
  EXPECT_EQ(DirectoryOf("A"), ".");
  EXPECT_EQ(DirectoryOf("dir/sub/A"), "dir/sub");
  EXPECT_EQ(DirectoryOf("C:/A"), ON_WINDOWS ? "C:/" : "C:");
  EXPECT_EQ(DirectoryOf("C:A"), ON_WINDOWS ? "C:" : ".");
  EXPECT_EQ(DirectoryOf("//server/share/A"), ON_WINDOWS ? "//server/share/" : "//server/share");
  // A root is kept as it stands, never looked up as a directory entry.
  EXPECT_EQ(HostPath(ON_WINDOWS ? "\\\\.\\Z:" : "/").Path, ON_WINDOWS ? "//./Z:" : "/");
}

TEST(HostNamesCut, NameIsCutTo79Bytes) {
  const std::string name = "/nonexistent-zdr/" + std::string(100, 'n');
  EXPECT_EQ(Resolved(name), name.substr(0, 79));
  EXPECT_EQ(Resolved(""), "");
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpper("abc\xe4z{"), "ABC\xe4Z{");
  EXPECT_TRUE(EqualIgnoringCase("ReadMe", "README"));
  EXPECT_FALSE(EqualIgnoringCase("\xe4", "\xc4"));
  EXPECT_FALSE(EqualIgnoringCase("ab", "abc"));
}
}  // namespace
