// The command line as zdrtool.exe reads it, started the way Windows starts a program with
// a line of its own: split at every byte of value 0x20 or less with no quoting, as on DOS
// and Linux, and refused whole when it holds a character the ANSI code page lacks.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "support/tool_run_windows.h"

namespace {
namespace fs = std::filesystem;
constexpr int FILE_NOT_FOUND = 2;

// A quotation mark is a byte of its word: it neither joins two words nor leaves its own.
TEST(WindowsCommandLine, QuotationMarksAreBytesOfTheirWord) {
  struct Case {
    std::string Title;
    std::wstring Line;
    int Status;
    std::string Out;  // exactly, or the text before the failure line when Status is no 0
  };
  const std::vector<Case> cases = {
      {"a quoted name to extract", L"x Q.LIB 0 \"a.txt\"", 0,
       Lines({"extracting \"A.TXT\" from Q.LIB...", "nothing found matching \"A.TXT\""})},
      {"a quotation mark inside the library's name", L"d x\"y.lib 0", FILE_NOT_FOUND, ""},
      {"a quoted blank parts two words", L"x Q.LIB 0 \"a b.txt\"", 0,
       Lines({"extracting \"A from Q.LIB...", "nothing found matching \"A"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    const std::string library = BuildLibrary({{"A.TXT", "stored a"}});
    WriteBytes(dir / "Q.LIB", library);
    WriteBytes(dir / "XY.LIB", library);
    const ToolRun run = RunToolLine(dir.Path(), c.Line);
    if (c.Status == 0) {
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Out, c.Out);
    } else {
      EXPECT_TRUE(StoppedAfter(run, c.Out, c.Status));
    }
    EXPECT_FALSE(fs::exists(dir / "A.TXT"));
    EXPECT_EQ(ReadBytes(dir / "Q.LIB"), library);
  }
}

// A character that the ANSI code page cannot carry would arrive as `?` or as a look-alike
// (a best fit): a live wildcard, or another file's name. The run stops with 2 before it
// writes or looks for anything.
TEST(WindowsCommandLine, ACharacterTheCodePageLacksStopsTheRunWith2) {
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "a UTF-8 code page carries every character";
  const std::vector<std::wstring> lines = {
      L"a W.LIB 0 \u65E5\u672C.txt",  // no byte at all: `?` twice
      L"a W.LIB 0 \u0100B.TXT",       // best fit: A with a macron as A
      L"x W.LIB 0 \u65E5.TXT",       L"d \u65E5.LIB 0",
      L"a W.LIB 0 *.TXT \u65E5",  // in a word no command reads
  };
  for (const std::wstring& line : lines) {
    SCOPED_TRACE(testing::Message() << "line " << (&line - lines.data()));
    TempDir dir;
    for (const char* name : {"AB.TXT", "X.TXT", "\xE9.TXT"}) WriteBytes(dir / name, name);
    const ToolRun run = RunToolLine(dir.Path(), line);
    EXPECT_TRUE(StoppedAfter(run, "", FILE_NOT_FOUND));
    EXPECT_FALSE(fs::exists(dir / "W.LIB"));
  }
}

// What a code page carries goes through as its bytes, beside the refusal above.
TEST(WindowsCommandLine, ACharacterOfTheCodePageNamesItsFile) {
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "the case is for a code page of single bytes";
  TempDir dir;
  WriteBytes(dir / "\xE9.TXT", "e acute");
  const ToolRun run = RunToolLine(dir.Path(), L"a W.LIB 0 \u00E9.TXT");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Lines({"adding \xE9.TXT to W.LIB [new file] -OK", "", "1 file(s) added."}));
}
}  // namespace
