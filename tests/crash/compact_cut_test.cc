// Power cuts over a compaction: the driver, linked with the recorder, compacts through
// the core in its own process; every state a cut could leave of the library's name reads
// back as the old library or the compacted one, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "crash/power_cut.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

// Of the writes since a file's last flush, a state has at most this many in or at most this many
// out, which keeps the number of states small.
constexpr std::size_t BOUND = 2;

// An old library at 1000 behind other bytes, with holes, and bytes after its end.
std::string OldLibrary() {
  std::string file = PatternBytes(1000, 5);
  const std::string a = PatternBytes(4000, 6), b = PatternBytes(300, 7);
  // Offsets count from the index at 1000, not from the start of the file: A covers 600 to 4600
  // behind the index and B 9000 to 9300, so 600 and 4400 bytes are holes.
  file += IndexBytes({{"A", "TXT", 2437 + 600, 4000}, {"B", "", 2437 + 9000, 300}}, 2437 + 9300);
  // Growing the file fills the holes with a byte other than zero; the two replacements below keep
  // its length.
  file.resize(1000 + 2437 + 9300, '\xEE');
  file.replace(1000 + 2437 + 600, a.size(), a);
  file.replace(1000 + 2437 + 9000, b.size(), b);
  return file + "AFTER THE LIBRARY";
}

struct CopyCase {
  const char* Name;
  bool FastCopy;
};

class CompactCuts : public testing::TestWithParam<CopyCase> {};

TEST_P(CompactCuts, EveryStateIsTheOldLibraryOrTheNewOne) {
  TempDir dir;
  const std::string old = OldLibrary();
  WriteBytes(dir / "LIB", old);
  struct stat st;
  ASSERT_EQ(::stat((dir / "LIB").c_str(), &st), 0);
  // Taken before the run, since the compaction changes what the name holds.
  const FileBefore before{static_cast<std::uint64_t>(st.st_ino), old};
  TempDir logDir;
  RunOptions options;
  options.Program = ZDR_COMPACT_RECORDING_PATH;
  options.Environment = {"ZDR_RECORD=" + (logDir / "log").string()};
  if (!GetParam().FastCopy) options.Environment.push_back("ZDR_RECORD_BLOCK_COPIES=1");
  const ToolRun run = RunTool(dir.Path(), {"LIB", "1000"}, options);
  ASSERT_EQ(run.Status, 0) << run.Out;
  const std::string compacted = ReadBytes(dir / "LIB");
  // Were both the same, each state would count as old and the comparison below would prove
  // nothing.
  ASSERT_NE(compacted, old);
  // Without the holes the data is 4000 + 300 bytes, right behind the index.
  ASSERT_EQ(I32At(compacted, 1000 + layout::NEXT_FREE), 2437 + 4300);
  const std::vector<RecordedEvent> events = ReadRecording(logDir / "log");
  ASSERT_FALSE(events.empty());
  long states = 0, oldOnes = 0, newOnes = 0;
  std::string problems;
  const bool modelled = ForEachCutState(
      events, fs::canonical(dir.Path()).string() + "/LIB", before, BOUND,
      [&](const CutState& state) {
        ++states;
        if (state.Named && state.Bytes == old) {
          ++oldOnes;
        } else if (state.Named && state.Bytes == compacted) {
          ++newOnes;
        } else if (problems.size() < 1000) {
          // A state without the name is a problem too, as the library existed before the run. The
          // cap only shortens the report: the first problem is always kept, so the check for an
          // empty string still fails.
          problems += "cut after event " + std::to_string(state.Point) +
                      (state.Named ? ": " + std::to_string(state.Bytes.size()) + " other bytes"
                                   : ": no library") +
                      "\n";
        }
      });
  ASSERT_TRUE(modelled);
  EXPECT_EQ(problems, "");
  // Both kinds must turn up, or the cuts did not span the switch from old to new.
  EXPECT_GT(oldOnes, 0);
  EXPECT_GT(newOnes, 0);
  std::cout << GetParam().Name << ": " << events.size() << " events, " << states << " states ("
            << oldOnes << " old, " << newOnes << " new)\n";
}

INSTANTIATE_TEST_SUITE_P(Copies, CompactCuts,
                         testing::Values(CopyCase{"FastCopy", true}, CopyCase{"Blocks", false}),
                         [](const auto& info) { return std::string(info.param.Name); });
}  // namespace
