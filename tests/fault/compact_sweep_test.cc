// The fault seam over a compaction: the driver, linked with the seam, compacts through
// the core; a counting run lists its host calls, then each one in turn is failed (and,
// apart, the run killed just before it). After each, the library's name leads to the old
// library or the compacted one, byte for byte, and nothing else is left in its directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

std::string OldLibrary() {
  std::string file = PatternBytes(700, 8);
  const std::string a = PatternBytes(2000, 9), b = PatternBytes(9000, 10);
  file +=
      IndexBytes({{"A", "TXT", 2437 + 50, 2000}, {"B", "BIN", 2437 + 4000, 9000}}, 2437 + 13000);
  file.resize(700 + 2437 + 13000, '\xEE');
  file.replace(700 + 2437 + 50, a.size(), a);
  file.replace(700 + 2437 + 4000, b.size(), b);
  return file + "TRAILER";
}

ToolRun RunDriver(const fs::path& dir, const std::string& setting, const fs::path& log,
                  bool blocks) {
  RunOptions options;
  options.Program = ZDR_COMPACT_FAULTY_PATH;
  options.Environment = {"ZDR_FAULT=" + setting};
  if (!log.empty()) options.Environment.push_back("ZDR_FAULT_LOG=" + log.string());
  if (blocks) options.Environment.push_back("ZDR_FAULT_BLOCK_COPIES=1");
  return RunTool(dir, {"LIB", "700"}, options);
}

std::vector<std::string> Operations(const fs::path& log) {
  std::vector<std::string> ops;
  std::istringstream lines(ReadBytes(log));
  std::string kind, op;
  long number = 0;
  while (lines >> kind >> number) {
    std::string rest;
    std::getline(lines, rest);
    if (kind == "file") ops.push_back(rest.empty() ? "" : rest.substr(1));
  }
  return ops;
}

std::string Names(const fs::path& dir) {
  std::string names;
  for (const auto& e : fs::directory_iterator(dir)) names += e.path().filename().string() + " ";
  return names;
}

struct SweepCase {
  const char* Name;
  bool Blocks;
  bool Kill;
};

class CompactSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(CompactSweep, EachBrokenCallLeavesTheOldLibraryOrTheNewOne) {
  const std::string old = OldLibrary();
  std::string compacted;
  std::vector<std::string> ops;
  {
    TempDir dir, logDir;
    WriteBytes(dir / "LIB", old);
    const ToolRun run = RunDriver(dir.Path(), "count", logDir / "log", GetParam().Blocks);
    ASSERT_EQ(run.Status, 0) << run.Out;
    compacted = ReadBytes(dir / "LIB");
    ops = Operations(logDir / "log");
  }
  ASSERT_NE(compacted, old);
  ASSERT_GT(ops.size(), 5u);
  long oldOnes = 0, newOnes = 0;
  std::string problems;
  for (std::size_t k = 1; k <= ops.size(); ++k) {
    TempDir dir;
    WriteBytes(dir / "LIB", old);
    const std::string setting =
        (GetParam().Kill ? "kill:" : "fail:") + std::to_string(k) + (GetParam().Kill ? "" : ":162");
    const ToolRun run = RunDriver(dir.Path(), setting, {}, GetParam().Blocks);
    const std::string now = ReadBytes(dir / "LIB");
    const std::string where = "#" + std::to_string(k) + " " + ops[k - 1] + ": ";
    if (now == old) {
      ++oldOnes;
    } else if (now == compacted) {
      ++newOnes;
    } else {
      problems += where + "the library is neither\n";
    }
    if (Names(dir.Path()) != "LIB ") problems += where + "left " + Names(dir.Path()) + "\n";
    // A file the host cannot tell the identity of, and a fast copy that fails (the block
    // loop goes on), break nothing; a file that cannot be made unnamed is a host that
    // cannot compact (failure 1); every other broken call is the failure, reported.
    const bool harmless = ops[k - 1] == "identify" || ops[k - 1] == "copy";
    // Whatever failed, the driver's library holds no lock once the call returned.
    if (run.Out.find("lock held") != std::string::npos) problems += where + "left locked\n";
    const std::string said = ops[k - 1] == "hidden" ? "failure 1\n" : "failure 162\n";
    if (!GetParam().Kill && harmless && (run.Status != 0 || now != compacted))
      problems += where + "did not compact: " + run.Out;
    if (!GetParam().Kill && !harmless && (run.Status != 2 || run.Out != said))
      problems += where + "ended " + std::to_string(run.Status) + " saying " + run.Out;
    if (GetParam().Kill && run.Status != 128 + 9) problems += where + "not killed\n";
  }
  EXPECT_EQ(problems, "");
  EXPECT_GT(oldOnes, 0);
  EXPECT_GT(newOnes, 0);
  std::cout << GetParam().Name << ": " << ops.size() << " host calls broken (" << oldOnes
            << " left the old library, " << newOnes << " the new one)\n";
}

INSTANTIATE_TEST_SUITE_P(Breakages, CompactSweep,
                         testing::Values(SweepCase{"FailFast", false, false},
                                         SweepCase{"FailBlocks", true, false},
                                         SweepCase{"KillFast", false, true},
                                         SweepCase{"KillBlocks", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });
}  // namespace
