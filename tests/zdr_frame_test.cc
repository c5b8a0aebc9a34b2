// zdr's command line from outside: help and version on standard output, every usage
// error one line on standard error with status 2 and nothing on standard output, IndexPos
// however it is written, before or after the operands, and names in UTF-8 on every host.
#include <gtest/gtest.h>

#include "support/raw_library.h"
#include "support/temp_dir.h"
#include "support/zdr_example.h"
#include "support/zdr_run.h"

namespace {

TEST(ZdrFrame, HelpAndVersionGoToStandardOutput) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown;  // each must be in the text
  };
  const Case cases[] = {
      {{"--help"},
       {"Usage: zdr [OPTIONS] SUBCOMMAND", "ls", "info", "cat", "check", "extract", "scan", "add",
        "replace", "rm", "mv"}},
      {{"ls", "--help"}, {"Usage: zdr ls [OPTIONS] LIB", "-p,--at", "--json", "-0,--null", "-l"}},
      {{"extract", "-h"}, {"Usage: zdr extract", "-C,--directory", "--overwrite", "-v"}},
      {{"add", "--help"}, {"Usage: zdr add", "--as"}},
      {{"scan", "--help"}, {"Usage: zdr scan", "--all", "--json"}},
      {{"--help"}, {"compact"}},
      {{"compact", "--help"}, {"Usage: zdr compact [OPTIONS] LIB", "-p,--at", "--codepage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ZdrRun run = RunZdr(dir.Path(), c.args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    for (const std::string& text : c.shown)
      EXPECT_NE(run.Out.find(text), std::string::npos) << text;
    EXPECT_EQ(run.Out.find('\r'), std::string::npos);
  }
  const ZdrRun version = RunZdr(dir.Path(), {"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "zdr " ZDR_PROJECT_VERSION "\n");
  EXPECT_EQ(version.Err, "");
}

TEST(ZdrFrame, UsageErrorsAreOneLineOnStandardErrorWithStatusTwo) {
  TempDir dir;
  MakeExampleLibrary(dir.Path());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{}, "zdr: A subcommand is required (see zdr --help)\n"},
      {{"frobnicate", "demo.lib"}, "zdr: no subcommand frobnicate (see zdr --help)\n"},
      {{"ls"}, "zdr: ls: LIB is required (see zdr ls --help)\n"},
      {{"ls", "demo.lib", "extra"},
       "zdr: ls: The following argument was not expected: extra (see zdr ls --help)\n"},
      {{"ls", "-p", "12x", "demo.lib"},
       "zdr: ls: --at: not an IndexPos (a decimal number, or hex after 0x or $, or auto): 12x"
       " (see zdr ls --help)\n"},
      {{"ls", "-p", "$123456789", "demo.lib"},
       "zdr: ls: --at: not an IndexPos (a decimal number, or hex after 0x or $, or auto):"
       " $123456789 (see zdr ls --help)\n"},
      {{"add", "-p", "auto", "demo.lib", "README.md"},
       "zdr: add: --at: not an IndexPos (a decimal number, or hex after 0x or $): auto"
       " (see zdr add --help)\n"},
      {{"ls", "--codepage", "99999", "demo.lib"},
       "zdr: ls: --codepage: code page 99999 is not known here (see zdr ls --help)\n"},
      {{"ls", "--json", "-0", "demo.lib"}, "zdr: ls: --json excludes --null (see zdr ls --help)\n"},
      {{"cat", "demo.lib"}, "zdr: cat: ENTRY is required (see zdr cat --help)\n"},
      {{"add", "--as", "A.TXT", "demo.lib", "README.md", "README.md"},
       "zdr: add: --as names one file, not 2\n"},
      {{"ls", "missing.lib"}, "zdr: ls: missing.lib: open: no such file (DOS 2)\n"},
  };
  const std::string library = ReadBytes(dir / "demo.lib");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ZdrRun run = RunZdr(dir.Path(), c.args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.err);
  }
  EXPECT_EQ(ReadBytes(dir / "demo.lib"), library) << "a refused line changed the library";
}

TEST(ZdrFrame, IndexPosIsReadAsZdrtoolReadsItWhereverItStands) {
  TempDir dir;
  WriteBytes(dir / "README.md", "hello\n");
  ASSERT_EQ(RunZdrtool(dir.Path(), {"a", "lib.dat", "7000", "README.md"}).Status, 0);
  std::filesystem::copy_file(dir / "lib.dat", dir / "-lib.dat");
  // zdrtool's new library at 7000 has its first data IndexPos bytes behind the index.
  const std::string listing = "  1  README.MD             6      16437\n";
  const std::vector<std::vector<std::string>> lines = {
      {"ls", "-p", "7000", "lib.dat"},        {"ls", "--at", "7000", "lib.dat"},
      {"ls", "--at=7000", "lib.dat"},         {"ls", "-p", "0x1b58", "lib.dat"},
      {"ls", "-p", "0X1B58", "lib.dat"},      {"ls", "-p", "$1b58", "lib.dat"},
      {"ls", "-p", " +7000", "lib.dat"},      {"ls", "lib.dat", "-p", "7000"},
      {"ls", "-p", "7000", "--", "-lib.dat"}, {"ls", "-p", "auto", "lib.dat"},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(args.at(1) + " " + args.at(2));
    const ZdrRun run = RunZdr(dir.Path(), args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, listing);
    EXPECT_EQ(run.Err, "");
  }
}

// Greek names, which no Windows ANSI code page of the West holds: each word reaches zdr
// as it was typed (on Windows zdr reads its command line in UTF-16) and leads to the file
// it names, and the names zdr makes from a code page are written as they read.
TEST(ZdrFrame, NamesOutsideTheAnsiCodePageLeadToTheFilesTheyName) {
  TempDir dir;
  const std::string library = "\xCE\xA9.lib";         // Omega.lib
  const std::string source = "\xCE\xB1\xCE\xB2.txt";  // alpha beta.txt
  WriteBytes(dir.Path() / Utf8Path(source), "greek bytes");
  const ZdrRun added = RunZdr(dir.Path(), {"add", library, "--as", "AB.TXT", source});
  EXPECT_EQ(added.Status, 0) << added.Err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / Utf8Path(library)));
  const ZdrRun cat = RunZdr(dir.Path(), {"cat", library, "AB.TXT"});
  EXPECT_EQ(cat.Status, 0) << cat.Err;
  EXPECT_EQ(cat.Out, "greek bytes");
  const ZdrRun missing = RunZdr(dir.Path(), {"ls", "\xCE\xB3.lib"});  // gamma.lib
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Err, "zdr: ls: \xCE\xB3.lib: open: no such file (DOS 2)\n");

  // Code page 437's 0xE0 is alpha: written under that name, in a directory named Omega.
  WriteBytes(dir / "cp437.lib", LibraryWithRows({{"\xE0", "TXT", "alpha"}}));
  const ZdrRun extracted = RunZdr(dir.Path(), {"extract", "-v", "-C", "\xCE\xA9", "cp437.lib"});
  EXPECT_EQ(extracted.Status, 0) << extracted.Err;
  EXPECT_EQ(extracted.Out, "\xCE\xA9/\xCE\xB1.TXT\n");
  EXPECT_EQ(ReadBytes(dir.Path() / Utf8Path("\xCE\xA9") / Utf8Path("\xCE\xB1.TXT")), "alpha");
}

}  // namespace
