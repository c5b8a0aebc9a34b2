// zdr's progress line from outside: long work (extract, add, compact, scan) shows it on
// standard error when that is a terminal, and wipes it at the end; a pipe gets nothing,
// nor does a terminal while the work is shorter than its while, nor any other
// subcommand. "Long" is set by ZDR_PROGRESS_AFTER_MS (0: at once), so no case waits on a
// clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>

#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/terminal.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

const std::string WIPE = "\r\033[K";
const std::string WIPE_PATTERN = "\r\033\\[K";

struct LongWork {
  std::vector<std::string> args;
  // What each line shows: the subcommand, the item of the total, and its name (empty
  // while the first item has not begun).
  std::string line;
};

// Three one-byte files and a library of them with a hole in it (so compact has work).
void Prepare(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) {
    WriteBytes(dir / name, "x");
    files.emplace_back(name, "x");
  }
  WriteBytes(dir / "lib", BuildLibrary(files));
  ASSERT_EQ(RunZdr(dir, {"rm", "lib", "A.TXT"}).Status, 0);
}

const std::vector<LongWork>& EveryLongWork() {
  static const std::vector<LongWork> work = {
      {{"extract", "-C", "out", "lib"}, "zdr: extract: [1-3]/3 (|B\\.TXT|C\\.TXT|D\\.TXT)"},
      {{"add", "new.lib", "A.TXT", "B.TXT"}, "zdr: add: [1-2]/2 (|A\\.TXT|B\\.TXT)"},
      {{"compact", "lib"}, "zdr: compact: 1/1 (|lib)"},
      {{"scan", "lib"}, "zdr: scan: 1/1 (|lib)"},
  };
  return work;
}

// The screen is one or more progress lines, each drawn over the last, and the wipe.
std::string ScreenProblem(const std::string& screen, const std::string& line) {
  if (!screen.starts_with(WIPE) || !screen.ends_with(WIPE))
    return "not drawn and wiped: " + ::testing::PrintToString(screen);
  const std::regex drawn("(" + WIPE_PATTERN + line + ")+" + WIPE_PATTERN);
  if (!std::regex_match(screen, drawn)) return "other bytes: " + ::testing::PrintToString(screen);
  return {};
}

TEST(ZdrProgress, LongWorkShowsItsLineAtATerminalAndWipesIt) {
  for (const LongWork& work : EveryLongWork()) {
    SCOPED_TRACE(work.args.front());
    TempDir dir;
    Prepare(dir.Path());
    Terminal tty(dir.Path(), work.args,
                 {.Program = ZDR_PATH,
                  .PipedOutput = true,
                  .Environment = {{"ZDR_PROGRESS_AFTER_MS", "0"}}});
    EXPECT_EQ(tty.Finish(), 0);
    EXPECT_EQ(ScreenProblem(tty.Screen(), work.line), "");
    if (work.args.front() != "scan") {
      EXPECT_EQ(tty.Output(), "");
    }
  }
}

// The same work, its standard error a file: not one byte there, however soon the line
// would show.
TEST(ZdrProgress, StandardErrorThatIsNoTerminalGetsNothing) {
  ASSERT_EQ(setenv("ZDR_PROGRESS_AFTER_MS", "0", 1), 0);
  for (const LongWork& work : EveryLongWork()) {
    SCOPED_TRACE(work.args.front());
    TempDir dir;
    Prepare(dir.Path());
    const ZdrRun run = RunZdr(dir.Path(), work.args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
  }
  ASSERT_EQ(unsetenv("ZDR_PROGRESS_AFTER_MS"), 0);
}

// At a terminal, work shorter than its while shows nothing, and a subcommand that is
// never long work shows nothing even at once.
TEST(ZdrProgress, ShortWorkAndOtherSubcommandsShowNothingAtATerminal) {
  struct Case {
    std::vector<std::string> args;
    std::string after;
  };
  const Case cases[] = {
      {{"extract", "-C", "out", "lib"}, "3600000"},
      {{"add", "new.lib", "A.TXT"}, "3600000"},
      {{"ls", "lib"}, "0"},
      {{"check", "lib"}, "0"},
      {{"cat", "lib", "B.TXT"}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " after " + c.after);
    TempDir dir;
    Prepare(dir.Path());
    Terminal tty(dir.Path(), c.args,
                 {.Program = ZDR_PATH,
                  .PipedOutput = true,
                  .Environment = {{"ZDR_PROGRESS_AFTER_MS", c.after}}});
    EXPECT_EQ(tty.Finish(), 0);
    EXPECT_EQ(tty.Screen(), "");
  }
}

}  // namespace
