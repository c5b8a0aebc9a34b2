// Runs started with a standard handle closed: no data file ever takes its number, so a
// library is never written with console text. A closed standard output or input is a
// handle that is not open (6) when the run uses it; a closed standard error changes
// nothing, the tool never writes there.
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
constexpr int INVALID_HANDLE = 6;

const std::string OLD_A = PatternBytes(1500, 41);
const std::string OLD_B = PatternBytes(300, 42);
const std::string NEW_C = PatternBytes(2100, 43);

struct CommandCase {
  std::string Title;
  std::string Name;
  std::vector<std::string> Args;
  // The library after the run: as it was, or with C.TXT added.
  bool Adds;
  friend std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.Title; }
};

const CommandCase COMMANDS[] = {
    {"list", "List", {"d", "lib", "0"}, false},
    {"extract", "Extract", {"x", "lib", "0", "b.txt"}, false},
    {"add", "Add", {"a", "lib", "0", "C.TXT"}, true},
};

void Prepare(const TempDir& dir) {
  WriteBytes(dir / "lib", BuildLibrary({{"A.TXT", OLD_A}, {"B.TXT", OLD_B}}));
  WriteBytes(dir / "C.TXT", NEW_C);
}

struct HandleCase {
  int Number;
  std::string Name;
  friend std::ostream& operator<<(std::ostream& os, const HandleCase& c) { return os << c.Number; }
};

const HandleCase HANDLES[] = {{0, "Input"}, {1, "Output"}, {2, "Error"}};

class ClosedStandardHandle : public ::testing::TestWithParam<std::tuple<CommandCase, HandleCase>> {
};

TEST_P(ClosedStandardHandle, NeverReachesTheLibrary) {
  const auto& [command, handle] = GetParam();
  const int closed = handle.Number;
  TempDir openDir, closedDir;
  Prepare(openDir);
  Prepare(closedDir);
  const ToolRun plain = RunTool(openDir.Path(), command.Args);
  ASSERT_EQ(plain.Status, 0) << plain.Out;

  RunOptions options;
  options.Closed = {closed};
  const ToolRun run = RunTool(closedDir.Path(), command.Args, options);

  const std::string expected =
      command.Adds ? BuildLibrary({{"A.TXT", OLD_A}, {"B.TXT", OLD_B}, {"C.TXT", NEW_C}})
                   : BuildLibrary({{"A.TXT", OLD_A}, {"B.TXT", OLD_B}});
  EXPECT_TRUE(ReadBytes(closedDir / "lib") == expected) << "the library holds other bytes";
  EXPECT_EQ(ReadBytes(closedDir / "lib"), ReadBytes(openDir / "lib"));
  if (command.Args[0] == "x") {
    EXPECT_EQ(ReadBytes(closedDir / "B.TXT"), OLD_B);
  }
  if (closed == 1) {
    // The console text had nowhere to go: the run says so by its status.
    EXPECT_EQ(run.Status, INVALID_HANDLE);
  } else {
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, plain.Out);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, ClosedStandardHandle,
                         ::testing::Combine(::testing::ValuesIn(COMMANDS),
                                            ::testing::ValuesIn(HANDLES)),
                         NamedCases());

// A new library made while standard output is closed holds its index and the file,
// not progress text.
TEST(ClosedStandardOutput, NewLibraryHoldsOnlyItsEntries) {
  TempDir dir;
  WriteBytes(dir / "C.TXT", NEW_C);
  RunOptions options;
  options.Closed = {1};
  const ToolRun run = RunTool(dir.Path(), {"a", "new.lib", "0", "C.TXT"}, options);
  EXPECT_EQ(run.Status, INVALID_HANDLE);
  EXPECT_TRUE(ReadBytes(dir / "new.lib") == BuildLibrary({{"C.TXT", NEW_C}}));
}

// A listing that must wait for Enter with standard input closed stops there with 6,
// after the first page; the library is untouched.
TEST(ClosedStandardInput, PagePromptEndsWithInvalidHandle) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 20; ++i) files.emplace_back("F" + std::to_string(i) + ".TXT", "x");
  const std::string library = BuildLibrary(files);
  WriteBytes(dir / "lib", library);
  RunOptions options;
  options.Closed = {0};
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"}, options);
  const std::size_t prompt = run.Out.find("[ENTER to continue]");
  ASSERT_NE(prompt, std::string::npos) << run.Out;
  EXPECT_TRUE(StoppedAfter(run, run.Out.substr(0, prompt + 19), INVALID_HANDLE));
  EXPECT_TRUE(ReadBytes(dir / "lib") == library);
}
}  // namespace
