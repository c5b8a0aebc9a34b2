// Start-up as a user sees it: the usage screen, --help and --version, the index argument,
// the banner request, the dispatch, and the form of the failure line.
#include <gtest/gtest.h>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
// Each test runs the built tool in a fresh temporary directory and compares its exit status and
// console text, mostly as a whole, with what is written here. The expected texts are put together
// in the order the tool prints them, so a run that shows the banner and then rejects its index is
// BANNER + INVALID_INDEX. Where a command must not create anything, the test ends by checking that
// the directory is still empty.
const std::string USAGE =
    Lines({"", "zdrtool - zdr library manager, (c) 2026 the zdrtool authors", "",
           "syntax: zdrtool cmd archive index [filename]", "", "cmd:", "",
           "d - directory of library", "a - add file to library", "x - xtract file from lib", ""});
const std::string INVALID_INDEX = "invalid masterindex.\r\n";
// DefaultIndexBytes puts the same text into every library index the tests build, so new wording
// has to go into both places. The closing \x1A is part of the output that is compared.
const std::string BANNER =
    "\x1b[2JZandrel V0.00\xE1\r\n"
    "zdrtool library file: list it with zdrtool d, never edit it by hand.\r\n"
    "(c) 2026 the zdrtool authors\r\n\x1A";

TEST(Usage, EmptyOrBlankCommandLineShowsUsageWith255) {
  TempDir dir;
  // No argument, an empty one, blanks and control characters all count as no words at all, so
  // quoting blanks does not make a command.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {""}, {" ", "\t"}, {" \t \x01\x1f "}}) {
    const ToolRun run = RunTool(dir.Path(), args);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, USAGE);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A command line of exactly one word --help, -h or --version answers the Linux way and
// ends with 0; any other spelling, or any other word beside it, keeps its DOS meaning.
TEST(GnuOptions, OnlyTheWholeCommandLineCounts) {
  TempDir dir;
  const std::string VERSION = std::string("zdrtool ") + ZDR_PROJECT_VERSION + "\r\n";
  struct Case {
    std::vector<std::string> Args;
    std::string Out;
  };
  // With a second word the option is just an unknown command: "--help x" has no index and is
  // refused, while "--version lib 0" has a valid one and ends silently. An empty second argument
  // or a blank beside the option is enough to lose the special meaning.
  for (const Case& c : std::vector<Case>{
           {{"--help"}, USAGE},
           {{"-h"}, USAGE},
           {{"--version"}, VERSION},
           {{"--help", "x"}, INVALID_INDEX},
           {{"--help", ""}, INVALID_INDEX},
           {{"--version", "lib", "0"}, ""},
           {{"-h", "lib", "0", "*.*"}, ""},
           {{" --help"}, INVALID_INDEX},
           {{"--version\t"}, INVALID_INDEX},
           {{"--HELP"}, INVALID_INDEX},
           {{"-H"}, INVALID_INDEX},
           {{"-help"}, INVALID_INDEX},
           {{"--help=x"}, INVALID_INDEX},
           {{"-v"}, INVALID_INDEX},
           {{"/(C)", "--help"}, BANNER + INVALID_INDEX},
       }) {
    const ToolRun run = RunTool(dir.Path(), c.Args);
    EXPECT_EQ(run.Status, 0) << "[" << c.Args[0] << "]";
    EXPECT_EQ(run.Out, c.Out) << "[" << c.Args[0] << "]";
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(IndexArgument, InvalidIndexSaysSoAndTouchesNothing) {
  TempDir dir;
  // The edges are those of 32 bits: 2147483648 is one past the largest signed value, and
  // $100000000 needs a 33rd bit. -2147483648 is refused too, although a signed 32-bit number could
  // hold it.
  for (const std::string index : {"12abc", "1.5", "$", "+", "-", "+-1", "$G", "2147483648",
                                  "-2147483648", "$100000000", "0x10"}) {
    // "q" is no command, yet it gets the same message, which shows that the index is checked
    // before the command is looked at.
    for (const std::string cmd : {"d", "a", "x", "q"}) {
      const ToolRun run = RunTool(dir.Path(), {cmd, "lib", index, "*.*"});
      EXPECT_EQ(run.Status, 0) << cmd << " " << index;
      EXPECT_EQ(run.Out, INVALID_INDEX) << cmd << " " << index;
    }
  }
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"d"}, {"x", "lib"}, {"q"}, {"a", "lib"}}) {
    const ToolRun run = RunTool(dir.Path(), args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, INVALID_INDEX);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Head line 6 of a listing shows IndexPos, so every spelling of 10 must show 10 there.
TEST(IndexArgument, ValidSpellingsReachIndexPos) {
  TempDir dir;
  // Ten filler bytes stand before the index, so the listing succeeds only if the argument was
  // really read as 10.
  WriteBytes(dir / "lib", BuildLibrary({}, 10));
  for (const std::string index : {"10", "$A", "+10", "$a", "0010", "$0000000A", "+$a"}) {
    const ToolRun run = RunTool(dir.Path(), {"d", "lib", index});
    EXPECT_EQ(run.Status, 0) << index;
    EXPECT_NE(run.Out.find("Index table                10         2437\r\n"), std::string::npos)
        << index << "\n"
        << run.Out;
  }
}

TEST(Dispatch, NonCommandsDoNothing) {
  TempDir dir;
  // The index is valid here, so the silence comes from the command: it is matched exactly, with
  // case and quotes counting.
  for (const std::string cmd : {"q", "D", "A", "X", "dd", "\"d\"", "/(c)", "-d"}) {
    const ToolRun run = RunTool(dir.Path(), {cmd, "lib", "0", "*.*"});
    EXPECT_EQ(run.Status, 0) << cmd;
    EXPECT_EQ(run.Out, "") << cmd;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(Dispatch, ExtraArgumentsAndTabsAreFine) {
  TempDir dir;
  WriteBytes(dir / "lib", BuildLibrary({}));
  const ToolRun plain = RunTool(dir.Path(), {"d", "lib", "0"});
  ASSERT_EQ(plain.Status, 0);
  EXPECT_EQ(RunTool(dir.Path(), {"d", "lib", "0", "extra", "more"}).Out, plain.Out);
  // Words are split again inside an argument: this single one yields d, lib and 0. The next line
  // has a blank and a control character at the edges of words, which are dropped.
  EXPECT_EQ(RunTool(dir.Path(), {"d\tlib\t0"}).Out, plain.Out);
  EXPECT_EQ(RunTool(dir.Path(), {" d ", "lib\x01", "0"}).Out, plain.Out);
}

TEST(Banner, ShownThenOneLineReadThenTheRunGoesOn) {
  TempDir dir;
  struct Case {
    std::vector<std::string> Args;
    std::string Input, Out;
  };
  // End of input, an empty line, a typed line and \x1A all satisfy the banner's wait, and none of
  // them changes the output. With a valid index nothing follows the banner, as /(C) is not a
  // command that opens the library.
  for (const Case& c : std::vector<Case>{
           {{"/(C)"}, "", BANNER + INVALID_INDEX},
           {{"/(C)", "lib", "0"}, "", BANNER},
           {{"/(C)", "lib", "0"}, "\r\n", BANNER},
           {{"/(C)", "lib", "0"}, "typed text\r\nmore\r\n", BANNER},
           {{"/(C)", "lib", "x"}, "\x1A", BANNER + INVALID_INDEX},
           {{"/(c)"}, "", INVALID_INDEX},
           {{"/(c)", "lib", "0"}, "", ""},
       }) {
    const ToolRun run = RunTool(dir.Path(), c.Args, c.Input);
    EXPECT_EQ(run.Status, 0) << c.Args[0];
    EXPECT_EQ(run.Out, c.Out) << c.Args[0];
  }
}

TEST(FailureStop, LineHasTheDocumentedForm) {
  TempDir dir;
  const ToolRun run = RunTool(dir.Path(), {"d", "missing.lib", "0"});
  // The empty prefix means that nothing may be printed before the failure line; 2 is the status
  // for a file that is not found.
  EXPECT_TRUE(StoppedAfter(run, "", 2));
  // The same call site gives the same location every time.
  EXPECT_EQ(RunTool(dir.Path(), {"d", "missing.lib", "0"}).Out, run.Out);
}
}  // namespace
