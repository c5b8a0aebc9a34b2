// zdr extract's path safety from outside: each hostile entry name, a link planted at an
// output name and a file already there, with every file the run left checked for where
// it is and what it holds; nothing is ever written outside DIR or through a link.
#include <gtest/gtest.h>

#include <map>

#include "support/host_kind.h"
#include "support/raw_library.h"
#include "support/temp_dir.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

// Every file and link below `top`: its path from `top`, and its bytes (a link: "-> " and
// its target), so a test sees all a run left and nothing else.
std::map<std::string, std::string> Tree(const fs::path& top) {
  std::map<std::string, std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(top)) {
    const std::string name = item.path().lexically_relative(top).string();
    if (item.is_symlink())
      tree[name] = "-> " + fs::read_symlink(item.path()).string();
    else if (item.is_regular_file())
      tree[name] = ReadBytes(item.path());
  }
  return tree;
}

std::string HostileLibrary() {
  return LibraryWithRows({
      {"..", "", "dots"},
      {"A/B", "TXT", "slash"},
      {"A\\B", "TXT", "backslash"},
      {"\x01\x1B", "TXT", "control"},
      {"CON", "TXT", "device"},
      {"TRAIL.", "", "trailing dot"},
      {"DUP", "TXT", "first"},
      {"DUP", "TXT", "second"},
      {"LINK", "TXT", "not through the link"},
      {"OLD", "TXT", "new bytes"},
  });
}

void PlantLinkAndOldFile(const fs::path& top) {
  fs::create_directories(top / "out");
  WriteBytes(top / "victim", "victim");
  fs::create_symlink("../victim", top / "out" / "LINK.TXT");
  WriteBytes(top / "out" / "OLD.TXT", "old bytes");
}

TEST(ZdrExtract, HostileNamesStayInsideTheDirectory) {
  SKIP_ON_WINDOWS("symbolic links");
  TempDir dir;
  const fs::path top = dir / "top";
  fs::create_directories(top);
  WriteBytes(top / "hostile.lib", HostileLibrary());
  PlantLinkAndOldFile(top);
  const ZdrRun run = RunZdr(top, {"extract", "-C", "out", "hostile.lib"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err,
            "zdr: extract: out/LINK.TXT: something is there already (--overwrite replaces it)\n"
            "zdr: extract: out/OLD.TXT: something is there already (--overwrite replaces it)\n");
  const std::map<std::string, std::string> expected = {
      {"hostile.lib", HostileLibrary()},
      {"victim", "victim"},
      {"out/%2E%2E", "dots"},
      {"out/A%2FB.TXT", "slash"},
      {"out/A%5CB.TXT", "backslash"},
      {"out/%01%1B.TXT", "control"},
      {"out/_CON.TXT", "device"},
      {"out/TRAIL%2E", "trailing dot"},
      {"out/DUP.TXT", "first"},
      {"out/DUP~2.TXT", "second"},
      {"out/LINK.TXT", "-> ../victim"},
      {"out/OLD.TXT", "old bytes"},
  };
  EXPECT_EQ(Tree(top), expected);
}

TEST(ZdrExtract, OverwriteReplacesALinkInsteadOfFollowingIt) {
  SKIP_ON_WINDOWS("symbolic links");
  TempDir dir;
  const fs::path top = dir / "top";
  fs::create_directories(top);
  WriteBytes(top / "hostile.lib", HostileLibrary());
  PlantLinkAndOldFile(top);
  const ZdrRun run =
      RunZdr(top, {"extract", "--overwrite", "hostile.lib", "-C", "out", "link.txt", "OLD.TXT"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  const std::map<std::string, std::string> expected = {
      {"hostile.lib", HostileLibrary()},
      {"victim", "victim"},
      {"out/LINK.TXT", "not through the link"},
      {"out/OLD.TXT", "new bytes"},
  };
  EXPECT_EQ(Tree(top), expected);
  EXPECT_FALSE(fs::is_symlink(top / "out" / "LINK.TXT"));
}

// --overwrite passes a replaced regular file's permission bits on to the new one, and
// nothing of a link's target: a link planted at the name, leading to a set-user-ID
// program, must not make the entry's bytes one.
TEST(ZdrExtract, OverwriteKeepsAReplacedFilesBitsAndTakesNoneThroughALink) {
  SKIP_ON_WINDOWS("permission bits and symbolic links");
  TempDir dir;
  const fs::path top = dir / "top";
  fs::create_directories(top);
  WriteBytes(top / "hostile.lib", HostileLibrary());
  PlantLinkAndOldFile(top);
  const fs::perms program =
      fs::perms::set_uid | fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
  const fs::perms old = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(top / "victim", program);
  fs::permissions(top / "out" / "OLD.TXT", old);
  const ZdrRun run = RunZdr(
      top, {"extract", "--overwrite", "-C", "out", "hostile.lib", "LINK.TXT", "OLD.TXT", "#7"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  const auto bits = [&](const char* name) { return fs::status(top / name).permissions(); };
  EXPECT_EQ(bits("out/OLD.TXT"), old);
  // The replaced link's file is made as a new one is (out/DUP.TXT, entry 7).
  EXPECT_EQ(bits("out/LINK.TXT"), bits("out/DUP.TXT"));
  EXPECT_EQ(bits("victim"), program);
  EXPECT_EQ(ReadBytes(top / "victim"), "victim");
  EXPECT_EQ(ReadBytes(top / "out" / "LINK.TXT"), "not through the link");
}

TEST(ZdrExtract, NamedEntriesAreWrittenEachAndAMissingOneIsReported) {
  TempDir dir;
  WriteBytes(dir / "lib", HostileLibrary());
  const ZdrRun run =
      RunZdr(dir.Path(), {"extract", "-v", "-C", "new/deep", "lib", "dup.txt", "#5", "NOPE.TXT"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "new/deep/_CON.TXT\nnew/deep/DUP.TXT\nnew/deep/DUP~2.TXT\n");
  EXPECT_EQ(run.Err, "zdr: extract: lib: no entry NOPE.TXT\n");
  const std::map<std::string, std::string> expected = {
      {"_CON.TXT", "device"}, {"DUP.TXT", "first"}, {"DUP~2.TXT", "second"}};
  EXPECT_EQ(Tree(dir / "new" / "deep"), expected);
}

}  // namespace
